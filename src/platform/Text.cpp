/*
 * Converts text between UTF-8 and UTF-16 and upper-cases it through ICU. The buffer-filling
 * overloads do the work: they size the caller's string, let ICU write into it and then cut it to
 * the length ICU reports. The value-returning overloads and UpperCaser are built on them, and the
 * UTF-8 upper-casing goes through UTF-16 and back. The calls without a locale argument read one
 * process-wide locale name, kept behind a mutex.
 */
#include "platform/Text.h"

#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <array>
#include <cctype>
#include <mutex>
#include <utility>

namespace lp {

namespace {

constexpr UChar32 Replacement = 0xFFFD;

std::mutex& LocaleMutex() {
    static std::mutex mutex;
    return mutex;
}

// Holding the name inside a function creates it on first use, so it is ready even for callers
// running during static initialization. LocaleMutex must be held while the reference is in use.
std::string& LocaleName() {
    static std::string name = "en";
    return name;
}

const UChar* AsUChar(const char16_t* text) {
    return reinterpret_cast<const UChar*>(text);
}
UChar* AsUChar(char16_t* text) {
    return reinterpret_cast<UChar*>(text);
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char holding a non-ASCII byte
        // can be, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ToUtf16(std::string_view utf8, std::u16string& result) {
    result.clear();
    if (utf8.empty()) {
        return;
    }
    // UTF-16 never needs more units than UTF-8 has bytes.
    result.resize(utf8.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(AsUChar(result.data()), static_cast<int32_t>(result.size()), &length,
                         utf8.data(), static_cast<int32_t>(utf8.size()), Replacement, nullptr,
                         &status);
    // Plain ASCII fills the buffer exactly and leaves no room for a terminator. ICU reports that
    // as a warning, and the text is complete, so it is kept.
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        result.clear();
        return;
    }
    // "é" is two bytes but one unit, so the buffer shrinks from 2 to 1 here.
    result.resize(static_cast<std::size_t>(length));
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string result;
    ToUtf16(utf8, result);
    return result;
}

void ToUtf8(std::u16string_view utf16, std::string& result) {
    result.clear();
    if (utf16.empty()) {
        return;
    }
    // Each unit yields at most three bytes (a surrogate pair four bytes for two units).
    result.resize(utf16.size() * 3);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), static_cast<int32_t>(result.size()), &length,
                       AsUChar(utf16.data()), static_cast<int32_t>(utf16.size()), Replacement,
                       nullptr, &status);
    if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
        result.clear();
        return;
    }
    // Three ASCII units get a buffer of 9 bytes and end up with 3.
    result.resize(static_cast<std::size_t>(length));
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string result;
    ToUtf8(utf16, result);
    return result;
}

// text must not point into result, which is cleared and overwritten while text is still being
// read.
void ToUpper(std::u16string_view text, const std::string& localeName, std::u16string& result) {
    result.clear();
    if (text.empty()) {
        return;
    }
    const auto sourceLength = static_cast<int32_t>(text.size());
    // Upper-casing can lengthen the text (ß -> SS, ŉ -> ʼN): retry with the size ICU asks for.
    result.resize(text.size() + 8);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            u_strToUpper(AsUChar(result.data()), static_cast<int32_t>(result.size()),
                         AsUChar(text.data()), sourceLength, localeName.c_str(), &status);
        // On overflow ICU still returns the full length it needs, so the second attempt gets a
        // buffer of that size.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            result.assign(static_cast<std::size_t>(length), u'\0');
            continue;
        }
        if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) {
            // If ICU fails for another reason the caller gets the text unchanged rather than
            // nothing.
            result.assign(text);
            return;
        }
        result.resize(static_cast<std::size_t>(length));
        return;
    }
    result.assign(text);
}

std::u16string ToUpper(std::u16string_view text, const std::string& localeName) {
    std::u16string result;
    ToUpper(text, localeName, result);
    return result;
}

std::u16string ToUpper(std::u16string_view text) {
    return ToUpper(text, CaseLocale());
}

std::string ToUpperUtf8(std::string_view utf8) {
    return ToUtf8(ToUpper(ToUtf16(utf8)));
}

// The input is copied into source before result is touched, so the previous answer may be passed
// back in. The three buffers belong to the object, so one instance must not be used by two threads
// at once.
const std::string& UpperCaser::Upper(std::string_view utf8) {
    ToUtf16(utf8, source);
    ToUpper(source, CaseLocale(), upper);
    ToUtf8(upper, result);
    return result;
}

void SetCaseLocale(const std::string& localeName) {
    std::lock_guard lock(LocaleMutex());
    LocaleName() = localeName;
}

// Returns a copy made under the lock; a reference could be read while SetCaseLocale is changing
// the string.
std::string CaseLocale() {
    std::lock_guard lock(LocaleMutex());
    return LocaleName();
}

std::string LocaleForLanguageName(std::string_view englishName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> Locales{{
        {"English", "en"},
        {"French", "fr"},
        {"German", "de"},
        {"Japanese", "ja"},
        {"Indonesian", "id"},
        {"Spanish", "es"},
        {"Portuguese", "pt"},
        {"Dutch", "nl"},
        {"Polish", "pl"},
        {"Swedish", "sv"},
        {"Russian", "ru"},
        {"Turkish", "tr"},
        {"Italian", "it"},
        {"Korean", "ko"},
        {"Chinese", "zh"},
        {"Greek", "el"},
        {"Azerbaijani", "az"},
        {"Lithuanian", "lt"},
    }};
    for (const auto& [name, locale] : Locales) {
        if (EqualsIgnoringAsciiCase(name, englishName)) {
            return std::string(locale);
        }
    }
    return {};
}

}  // namespace lp
