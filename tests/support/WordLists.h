#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lp::test {

// Distinct upper-case words of the given lengths: "AXX", "BXXX", ... (the first letter tells
// them apart, so a layout of them can be read back word by word).
std::vector<std::string> WordsOfLengths(const std::vector<int>& lengths);

// `count` lower-case words of 3 to 10 letters drawn from `seed`, about a fifth of them with a
// letter outside ASCII (ä, ö, ü, é, ç, ñ): a dictionary of the size and shape of a language's.
std::vector<std::string> RandomWords(std::size_t count, uint64_t seed = 42);

}  // namespace lp::test
