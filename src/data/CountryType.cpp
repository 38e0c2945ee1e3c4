/*
 * Converts a content language between its enum member, its exact name and its number, using one
 * name table that is read by index in one direction and searched in the other.
 */
#include "data/CountryType.h"

namespace lp {

namespace {

// The position is the enumerator's number: German is 1, so Names[1] must be "German". A new
// language needs its name at the matching place.
constexpr std::array<std::string_view, CountryTypeCount> Names = {
    "French",      "German", "Japanese", "Indonesian", "English", "Spain", "Portugal",
    "Netherlands", "Poland", "Sweden",   "Russia",     "Turkey",  "IOS"};

}  // namespace

std::string_view CountryTypeName(CountryType type) {
    const auto index = static_cast<int32_t>(type);
    return index >= 0 && index < CountryTypeCount ? Names[static_cast<std::size_t>(index)]
                                                  : std::string_view();
}

std::optional<CountryType> CountryTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            return static_cast<CountryType>(i);
        }
    }
    return std::nullopt;
}

// The range test runs on the 64-bit number before the cast narrows it, so 4294967300 is refused
// instead of wrapping to 4 (English).
std::optional<CountryType> CountryTypeFromNumber(int64_t number) {
    if (number < 0 || number >= CountryTypeCount) {
        return std::nullopt;
    }
    return static_cast<CountryType>(number);
}

}  // namespace lp
