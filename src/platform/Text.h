#pragma once

#include <string>
#include <string_view>

namespace lp {

// Text inside the engine is UTF-16: one 16-bit unit per character of the alphabets in use, so
// lengths and indices count 16-bit units. UTF-8 is used at the edges (files, logs, the terminal).

// Invalid UTF-8 sequences become U+FFFD; never throws.
std::u16string ToUtf16(std::string_view utf8);
// Unpaired surrogates become U+FFFD; never throws.
std::string ToUtf8(std::u16string_view utf16);

// Upper-cases with the case rules of `localeName` (an ICU locale id such as "tr" or "en_US"):
// under "tr" and "az" i becomes İ (U+0130). The result may be longer than the input (ß -> SS).
// An empty or unknown locale uses the language-neutral rules.
std::u16string ToUpper(std::u16string_view text, const std::string& localeName);
// The same with the case locale.
std::u16string ToUpper(std::u16string_view text);
// UTF-8 in and out, with the case locale.
std::string ToUpperUtf8(std::string_view utf8);

// The same into a buffer the caller keeps (cleared first): a text converted every frame
// allocates only when it outgrows the buffer.
void ToUtf16(std::string_view utf8, std::u16string& result);
void ToUtf8(std::u16string_view utf16, std::string& result);
void ToUpper(std::u16string_view text, const std::string& localeName, std::u16string& result);

// ToUpperUtf8 through buffers it keeps: the answer stays valid until the next call.
class UpperCaser {
public:
    const std::string& Upper(std::string_view utf8);

private:
    std::u16string source;
    std::u16string upper;
    std::string result;
};

// The process-wide locale whose case rules ToUpper uses when given none (default "en"). The game
// sets it to the locale of the language its words are in, never to the device's: an English word
// upper-cases the same on a Turkish phone as anywhere else.
void SetCaseLocale(const std::string& localeName);
std::string CaseLocale();

// Maps an English language name as a device reports it ("Turkish", "French") to an ICU locale id
// ("tr", "fr"). The match ignores ASCII case; an unknown name gives "".
std::string LocaleForLanguageName(std::string_view englishName);

}  // namespace lp
