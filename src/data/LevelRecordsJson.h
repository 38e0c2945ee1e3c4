#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "data/LevelRecords.h"
#include "platform/Json.h"

// JSON form of the level records: members named as the fields, in declaration order, nested
// records as objects, lists as arrays, an absent string as null. Reading goes by member name; a
// missing member keeps the record's initial value, a member of the wrong type is an error that
// names the member's path (for example "LevelGrids[2].WordsInfo[0].Letters[1].LetterPosX").
namespace lp {

// Every reader below throws JsonError; what() names the file (when there is one) and the member.

Json ToJson(const LetterInfo& letter);
Json ToJson(const WordInfo& word);
Json ToJson(const LevelGrideInfo& level);
Json ToJson(const WordData& data);
Json ToJson(const ExtraWordsInfo& extraWords);
Json ToJson(const CurrentLevelData& current);

// Each reads a record from a JSON object; `path` prefixes member names in error messages.
void FromJson(const Json& json, LetterInfo& out, const std::string& path = "");
void FromJson(const Json& json, WordInfo& out, const std::string& path = "");
void FromJson(const Json& json, LevelGrideInfo& out, const std::string& path = "");
void FromJson(const Json& json, WordData& out, const std::string& path = "");
void FromJson(const Json& json, ExtraWordsInfo& out, const std::string& path = "");
void FromJson(const Json& json, CurrentLevelData& out, const std::string& path = "");

// The saved text of the level in progress (compact JSON) and its reader.
std::string CurrentLevelDataToText(const CurrentLevelData& current);
CurrentLevelData CurrentLevelDataFromText(std::string_view text);

// A level list file: a JSON object {"LevelGrids": [...]}; a bare array of level objects is read
// the same way. Errors name the file.
WordData ReadWordDataFile(const std::filesystem::path& file);
// The same from the file's text; errors start with `name`.
WordData WordDataFromText(std::string_view text, const std::string& name);
// One level object, the bytes [begin, end) of a list file's text: errors start with `name`,
// and its members' paths with `path` ("LevelGrids[3]"); a syntax error gives the file's line
// and column.
LevelGrideInfo LevelFromText(std::string_view fileText, std::size_t begin, std::size_t end,
                             const std::string& name, const std::string& path);
// Writes the object form, indented, with a final newline; throws JsonError on I/O failure.
void WriteWordDataFile(const std::filesystem::path& file, const WordData& data);

}  // namespace lp
