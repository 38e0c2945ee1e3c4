#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Shared pieces of the fuzz targets: each input arrives as bytes, and the readers under test take
// either text or a file, so inputs that need a file are written into one scratch folder per
// process.
namespace lp::fuzz {

inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A fresh folder under the system's temporary folder, made once per process and kept for its
// whole run (the fuzzer calls a target millions of times).
const std::filesystem::path& ScratchFolder();

// Writes `text` to `file`, replacing what was there.
void WriteFile(const std::filesystem::path& file, std::string_view text);

// A copy of the shipped language list and every language's texts under ScratchFolder()/content,
// for targets that replace one of those files with their input.
const std::filesystem::path& ScratchContent();

}  // namespace lp::fuzz
