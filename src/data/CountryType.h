#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lp {

// The content languages by number. The member name, as text, is the prefix of every
// per-language preference key ("English" + "currentgamelevelnum"). As the build's language
// setting, IOS means: follow the device language.
enum class CountryType : int32_t {
    French = 0,
    German = 1,
    Japanese = 2,
    Indonesian = 3,
    English = 4,
    Spain = 5,
    Portugal = 6,
    Netherlands = 7,
    Poland = 8,
    Sweden = 9,
    Russia = 10,
    Turkey = 11,
    IOS = 12,
};

inline constexpr int32_t CountryTypeCount = 13;

// "French" ... "Turkey", "IOS"; "" for a value outside the enumeration.
std::string_view CountryTypeName(CountryType type);
// The member with that exact name, e.g. for --build-language.
std::optional<CountryType> CountryTypeFromName(std::string_view name);
// The member with that number, when there is one.
std::optional<CountryType> CountryTypeFromNumber(int64_t number);

}  // namespace lp
