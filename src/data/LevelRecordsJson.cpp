/*
 * Converts the level records to JSON and back. Writing has two routes: ToJson builds a Json tree,
 * from which the level list file is dumped, while the Write overloads stream the level in progress
 * straight into a JsonWriter. Reading has one: text is parsed into a tree, FromJson wraps the
 * caller's path in a MemberAt, and the Read overloads descend through nested records and lists,
 * passing a chain of places down the stack for error texts. The outermost functions put the file
 * or text name in front of an error. Member names in ToJson, Write and Read must agree.
 */
#include "data/LevelRecordsJson.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/JsonWriter.h"

namespace lp {

namespace {

// An absent text becomes null and a present but empty one becomes "", so ReadOptionalString can
// tell them apart on the way back.
Json OptionalText(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// The element type picks the ToJson overload, so nested lists recurse. The array is created before
// the loop because a default Json is null, and an empty list must come out as [].
template <class Record>
Json ArrayOf(const std::vector<Record>& items) {
    Json array = Json::array();
    for (const Record& item : items) {
        array.push_back(ToJson(item));
    }
    return array;
}

Json StringArray(const std::vector<std::string>& items) {
    Json array = Json::array();
    for (const std::string& item : items) {
        array.push_back(item);
    }
    return array;
}

// Where a value sits in the record ("LevelGrids[2].WordsInfo[0]"), made into text only for an
// error message: reading a record builds no strings for its members.
struct MemberAt {
    // Points into a caller's stack frame, so a MemberAt is valid only while the call it was passed
    // to is running and must not be stored.
    const MemberAt* parent = nullptr;
    std::string_view member;            // a member's name; empty for an array element
    std::size_t index = 0;              // the element's index
    const std::string* root = nullptr;  // the outermost path, given by the caller
};

// Recurses to the outermost place, then appends one piece per level on the way back. With an empty
// root, the chain LevelGrids, index 2, WordsInfo grows from "" to "LevelGrids", "LevelGrids[2]"
// and "LevelGrids[2].WordsInfo"; the dot is left out while the text is still empty.
std::string PathText(const MemberAt& at) {
    if (at.root != nullptr) {
        return *at.root;
    }
    std::string text = at.parent != nullptr ? PathText(*at.parent) : std::string();
    if (at.member.empty()) {
        return text + "[" + std::to_string(at.index) + "]";
    }
    return text.empty() ? std::string(at.member) : text + "." + std::string(at.member);
}

// Keeps the address of `path`, not a copy, so the parent must outlive the result. Passing the
// result straight on as an argument works because a temporary lasts until the full call expression
// ends.
MemberAt MemberPath(const MemberAt& path, std::string_view member) {
    return MemberAt{&path, member};
}

// The empty member name is what makes PathText print the index, so index 0 still shows as [0].
MemberAt ElementPath(const MemberAt& path, std::size_t index) {
    return MemberAt{&path, {}, index};
}

void Read(const Json& json, LetterInfo& out, const MemberAt& path);
void Read(const Json& json, WordInfo& out, const MemberAt& path);
void Read(const Json& json, LevelGrideInfo& out, const MemberAt& path);
void Read(const Json& json, WordData& out, const MemberAt& path);
void Read(const Json& json, ExtraWordsInfo& out, const MemberAt& path);
void Read(const Json& json, CurrentLevelData& out, const MemberAt& path);

// Being [[noreturn]], it lets callers carry on below a check without a return. An empty path, as
// when the top-level value itself is wrong, is shown as "record": an array there gives "record:
// expected an object, found array".
[[noreturn]] void Fail(const MemberAt& at, std::string_view expected, const Json& found) {
    const std::string path = PathText(at);
    throw JsonError((path.empty() ? std::string("record") : path) + ": expected " +
                    std::string(expected) + ", found " + found.type_name());
}

// Runs first in the Read overloads. On a value that is not an object, find reports the member as
// missing, so without this check the record would quietly read as all initial values.
void RequireObjectValue(const Json& json, const MemberAt& path) {
    if (!json.is_object()) {
        Fail(path, "an object", json);
    }
}

// The member's value, or null when it is missing (the field then keeps its initial value).
const Json* Member(const Json& object, std::string_view member) {
    // The pointer refers into `object` and lives no longer than that tree. A member present with
    // the value null gives a pointer to a null Json, not a null pointer.
    const auto found = object.find(member);
    return found == object.end() ? nullptr : &*found;
}

// Gathers the number in 64 bits from whichever form the parser stored, then checks the 32-bit
// range once at the end. So 3 and 3.0 both give 3, 3.5 is refused as not whole, and 3e9 is whole
// but fails the range check.
int32_t ReadInt(const Json& value, const MemberAt& path) {
    int64_t number = 0;
    // Tested before is_number_integer, which is true for unsigned values too and would convert one
    // above the int64_t maximum wrongly. Such a value is capped at that maximum, which still fails
    // the range check, so the error text shows 9223372036854775807 in its place.
    if (value.is_number_unsigned()) {
        const uint64_t whole = value.get<uint64_t>();
        number = whole > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                     ? std::numeric_limits<int64_t>::max()
                     : static_cast<int64_t>(whole);
    } else if (value.is_number_integer()) {
        number = value.get<int64_t>();
    } else if (value.is_number_float()) {
        // Some editors write whole numbers as 3.0.
        const double real = value.get<double>();
        // Negated as a whole so that NaN, which fails the comparison, is refused too. The 4e18
        // limit stays below 2^63, about 9.22e18, because casting a double beyond int64_t is
        // undefined.
        if (!(std::trunc(real) == real && std::fabs(real) < 4e18)) {
            Fail(path, "a whole number", value);
        }
        number = static_cast<int64_t>(real);
    } else {
        Fail(path, "an integer", value);
    }
    if (number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max()) {
        throw JsonError(PathText(path) + ": " + std::to_string(number) +
                        " is out of the 32-bit range");
    }
    return static_cast<int32_t>(number);
}

std::optional<std::string> ReadOptionalString(const Json& value, const MemberAt& path) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        Fail(path, "a string or null", value);
    }
    return value.get<std::string>();
}

// Refuses null, unlike ReadOptionalString: the list elements it serves are plain strings and
// cannot hold an absent value.
std::string ReadString(const Json& value, const MemberAt& path) {
    if (!value.is_string()) {
        Fail(path, "a string", value);
    }
    return value.get<std::string>();
}

// A missing member leaves `out` as it was, which is the initial value because the Read overloads
// reset the record first. A member present as null is an error, since ReadInt takes numbers only.
void ReadIntMember(const Json& object, std::string_view member, const MemberAt& path,
                   int32_t& out) {
    if (const Json* value = Member(object, member)) {
        out = ReadInt(*value, MemberPath(path, member));
    }
}

void ReadOptionalStringMember(const Json& object, std::string_view member, const MemberAt& path,
                              std::optional<std::string>& out) {
    if (const Json* value = Member(object, member)) {
        out = ReadOptionalString(*value, MemberPath(path, member));
    }
}

// Reads an array member element by element with `readItem(element, elementPath)`. A null array
// reads as empty, like a missing one.
template <class Item, class ReadItem>
void ReadArrayMember(const Json& object, std::string_view member, const MemberAt& path,
                     std::vector<Item>& out, ReadItem&& readItem) {
    const Json* value = Member(object, member);
    if (value == nullptr) {
        return;
    }
    // A named local, because each ElementPath below keeps its address while the element is being
    // read.
    const MemberAt memberPath = MemberPath(path, member);
    out.clear();
    if (value->is_null()) {
        return;
    }
    if (!value->is_array()) {
        Fail(memberPath, "an array", *value);
    }
    out.reserve(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
        out.push_back(readItem((*value)[i], ElementPath(memberPath, i)));
    }
}

template <class Record>
void ReadRecordArray(const Json& object, std::string_view member, const MemberAt& path,
                     std::vector<Record>& out) {
    ReadArrayMember(object, member, path, out, [](const Json& element, const MemberAt& at) {
        Record record;
        Read(element, record, at);
        return record;
    });
}

void ReadStringArray(const Json& object, std::string_view member, const MemberAt& path,
                     std::vector<std::string>& out) {
    ReadArrayMember(object, member, path, out, [](const Json& element, const MemberAt& at) {
        return ReadString(element, at);
    });
}

// Turns the parser's exceptions into JsonError, so callers handle one type. The second handler
// catches the base class of the first, so the narrower one has to stand before it.
Json ParseText(std::string_view text, const std::string& what) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        throw JsonError(what + ": not valid JSON (" + error.what() + ")");
    } catch (const Json::exception& error) {
        throw JsonError(what + ": not valid JSON (" + error.what() + ")");  // 1e999 and the like
    }
}

// The saved text written member by member, without building a Json tree first.
void Write(JsonWriter& out, const WordInfo& word);

void Write(JsonWriter& out, const LetterInfo& letter) {
    out.BeginObject();
    out.Key("Word");
    out.OptionalString(letter.Word);
    out.Key("WordLetter");
    out.OptionalString(letter.WordLetter);
    out.Key("LetterPosX");
    out.Int(letter.LetterPosX);
    out.Key("LetterPosY");
    out.Int(letter.LetterPosY);
    out.EndObject();
}

// Needs the Write overloads for its element types declared above it: argument-dependent lookup
// does not search this unnamed namespace for the record types, so an overload declared further
// down would not be found.
template <class Record>
void WriteArray(JsonWriter& out, const std::vector<Record>& items) {
    out.BeginArray();
    for (const Record& item : items) {
        Write(out, item);
    }
    out.EndArray();
}

void WriteStrings(JsonWriter& out, const std::vector<std::string>& items) {
    out.BeginArray();
    for (const std::string& item : items) {
        out.String(item);
    }
    out.EndArray();
}

void Write(JsonWriter& out, const WordInfo& word) {
    out.BeginObject();
    out.Key("Word");
    out.OptionalString(word.Word);
    out.Key("KindIndex");
    out.Int(word.KindIndex);
    out.Key("Letters");
    WriteArray(out, word.Letters);
    out.EndObject();
}

void Write(JsonWriter& out, const LevelGrideInfo& level) {
    out.BeginObject();
    out.Key("LevelId");
    out.Int(level.LevelId);
    out.Key("ExcelId");
    out.Int(level.ExcelId);
    out.Key("LevelTitle");
    out.OptionalString(level.LevelTitle);
    out.Key("LevelReward");
    out.Int(level.LevelReward);
    out.Key("LevelWords");
    WriteStrings(out, level.LevelWords);
    out.Key("GridSizeX");
    out.Int(level.GridSizeX);
    out.Key("GridSizeY");
    out.Int(level.GridSizeY);
    out.Key("WordsInfo");
    WriteArray(out, level.WordsInfo);
    out.Key("LettersInfo");
    WriteArray(out, level.LettersInfo);
    out.EndObject();
}

// Uses the same keys in the same order as ToJson for this record. The reader matches names exactly
// and does not report a missing member, so a key changed on one side alone would read back
// silently as the initial value.
void Write(JsonWriter& out, const CurrentLevelData& current) {
    out.BeginObject();
    out.Key("LevelId");
    out.Int(current.LevelId);
    out.Key("LevelInfo");
    if (current.LevelInfo) {
        Write(out, *current.LevelInfo);
    } else {
        out.Null();
    }
    out.Key("GridSizeX");
    out.Int(current.GridSizeX);
    out.Key("GridSizeY");
    out.Int(current.GridSizeY);
    out.Key("WordsInfo");
    WriteArray(out, current.WordsInfo);
    out.Key("LettersInfo");
    WriteArray(out, current.LettersInfo);
    out.Key("CombomNum");
    out.Int(current.CombomNum);
    out.Key("HintWord");
    out.OptionalString(current.HintWord);
    out.Key("MaigicLetters");
    WriteArray(out, current.MaigicLetters);
    out.Key("LinkColor");
    out.BeginArray();
    for (const int32_t color : current.LinkColor) {
        out.Int(color);
    }
    out.EndArray();
    out.Key("FinalWords");
    WriteStrings(out, current.FinalWords);
    out.Key("RGridSizeX");
    out.Int(current.RGridSizeX);
    out.Key("RGridSizeY");
    out.Int(current.RGridSizeY);
    out.Key("RWordsInfo");
    WriteArray(out, current.RWordsInfo);
    out.Key("RLettersInfo");
    WriteArray(out, current.RLettersInfo);
    out.EndObject();
}

}  // namespace

Json ToJson(const LetterInfo& letter) {
    Json json = Json::object();
    json["Word"] = OptionalText(letter.Word);
    json["WordLetter"] = OptionalText(letter.WordLetter);
    json["LetterPosX"] = letter.LetterPosX;
    json["LetterPosY"] = letter.LetterPosY;
    return json;
}

Json ToJson(const WordInfo& word) {
    Json json = Json::object();
    json["Word"] = OptionalText(word.Word);
    json["KindIndex"] = word.KindIndex;
    json["Letters"] = ArrayOf(word.Letters);
    return json;
}

Json ToJson(const LevelGrideInfo& level) {
    Json json = Json::object();
    json["LevelId"] = level.LevelId;
    json["ExcelId"] = level.ExcelId;
    json["LevelTitle"] = OptionalText(level.LevelTitle);
    json["LevelReward"] = level.LevelReward;
    json["LevelWords"] = StringArray(level.LevelWords);
    json["GridSizeX"] = level.GridSizeX;
    json["GridSizeY"] = level.GridSizeY;
    json["WordsInfo"] = ArrayOf(level.WordsInfo);
    json["LettersInfo"] = ArrayOf(level.LettersInfo);
    return json;
}

// An empty list still gives {"LevelGrids": []}, which WordDataFromText accepts, while it refuses
// an object without that member.
Json ToJson(const WordData& data) {
    Json json = Json::object();
    json["LevelGrids"] = ArrayOf(data.LevelGrids);
    return json;
}

Json ToJson(const ExtraWordsInfo& extraWords) {
    Json json = Json::object();
    json["ExtraWords"] = StringArray(extraWords.ExtraWords);
    return json;
}

Json ToJson(const CurrentLevelData& current) {
    Json json = Json::object();
    json["LevelId"] = current.LevelId;
    json["LevelInfo"] = current.LevelInfo ? ToJson(*current.LevelInfo) : Json(nullptr);
    json["GridSizeX"] = current.GridSizeX;
    json["GridSizeY"] = current.GridSizeY;
    json["WordsInfo"] = ArrayOf(current.WordsInfo);
    json["LettersInfo"] = ArrayOf(current.LettersInfo);
    json["CombomNum"] = current.CombomNum;
    json["HintWord"] = OptionalText(current.HintWord);
    json["MaigicLetters"] = ArrayOf(current.MaigicLetters);
    Json colors = Json::array();
    for (const int32_t color : current.LinkColor) {
        colors.push_back(color);
    }
    json["LinkColor"] = std::move(colors);
    json["FinalWords"] = StringArray(current.FinalWords);
    json["RGridSizeX"] = current.RGridSizeX;
    json["RGridSizeY"] = current.RGridSizeY;
    json["RWordsInfo"] = ArrayOf(current.RWordsInfo);
    json["RLettersInfo"] = ArrayOf(current.RLettersInfo);
    return json;
}

namespace {

// Checks the type before the reset, so a value that is not an object leaves `out` untouched; a
// member that fails later leaves it partly filled. The reset is needed because missing members are
// skipped, and old values in `out` would otherwise show through. The other Read overloads keep
// this order.
void Read(const Json& json, LetterInfo& out, const MemberAt& path) {
    RequireObjectValue(json, path);
    out = LetterInfo{};
    ReadOptionalStringMember(json, "Word", path, out.Word);
    ReadOptionalStringMember(json, "WordLetter", path, out.WordLetter);
    ReadIntMember(json, "LetterPosX", path, out.LetterPosX);
    ReadIntMember(json, "LetterPosY", path, out.LetterPosY);
}

void Read(const Json& json, WordInfo& out, const MemberAt& path) {
    RequireObjectValue(json, path);
    out = WordInfo{};
    ReadOptionalStringMember(json, "Word", path, out.Word);
    ReadIntMember(json, "KindIndex", path, out.KindIndex);
    ReadRecordArray(json, "Letters", path, out.Letters);
}

// Lookups go by name, so the order of members in the text does not matter and unknown ones are
// ignored. Types and the 32-bit range are checked, not whether the sizes and the lists fit
// together.
void Read(const Json& json, LevelGrideInfo& out, const MemberAt& path) {
    RequireObjectValue(json, path);
    out = LevelGrideInfo{};
    ReadIntMember(json, "LevelId", path, out.LevelId);
    ReadIntMember(json, "ExcelId", path, out.ExcelId);
    ReadOptionalStringMember(json, "LevelTitle", path, out.LevelTitle);
    ReadIntMember(json, "LevelReward", path, out.LevelReward);
    ReadStringArray(json, "LevelWords", path, out.LevelWords);
    ReadIntMember(json, "GridSizeX", path, out.GridSizeX);
    ReadIntMember(json, "GridSizeY", path, out.GridSizeY);
    ReadRecordArray(json, "WordsInfo", path, out.WordsInfo);
    ReadRecordArray(json, "LettersInfo", path, out.LettersInfo);
}

void Read(const Json& json, WordData& out, const MemberAt& path) {
    RequireObjectValue(json, path);
    out = WordData{};
    ReadRecordArray(json, "LevelGrids", path, out.LevelGrids);
}

void Read(const Json& json, ExtraWordsInfo& out, const MemberAt& path) {
    RequireObjectValue(json, path);
    out = ExtraWordsInfo{};
    ReadStringArray(json, "ExtraWords", path, out.ExtraWords);
}

void Read(const Json& json, CurrentLevelData& out, const MemberAt& path) {
    RequireObjectValue(json, path);
    out = CurrentLevelData{};
    ReadIntMember(json, "LevelId", path, out.LevelId);
    // Missing and null both leave LevelInfo empty. The level is read into a local and moved in
    // only once it is complete.
    if (const Json* levelInfo = Member(json, "LevelInfo"); levelInfo && !levelInfo->is_null()) {
        LevelGrideInfo level;
        Read(*levelInfo, level, MemberPath(path, "LevelInfo"));
        out.LevelInfo = std::move(level);
    }
    ReadIntMember(json, "GridSizeX", path, out.GridSizeX);
    ReadIntMember(json, "GridSizeY", path, out.GridSizeY);
    ReadRecordArray(json, "WordsInfo", path, out.WordsInfo);
    ReadRecordArray(json, "LettersInfo", path, out.LettersInfo);
    ReadIntMember(json, "CombomNum", path, out.CombomNum);
    ReadOptionalStringMember(json, "HintWord", path, out.HintWord);
    ReadRecordArray(json, "MaigicLetters", path, out.MaigicLetters);
    // Integers have no Read overload, so the elements go through ReadInt directly; a bad entry is
    // reported with its index, as in LinkColor[1].
    ReadArrayMember(json, "LinkColor", path, out.LinkColor,
                    [](const Json& element, const MemberAt& at) { return ReadInt(element, at); });
    ReadStringArray(json, "FinalWords", path, out.FinalWords);
    ReadIntMember(json, "RGridSizeX", path, out.RGridSizeX);
    ReadIntMember(json, "RGridSizeY", path, out.RGridSizeY);
    ReadRecordArray(json, "RWordsInfo", path, out.RWordsInfo);
    ReadRecordArray(json, "RLettersInfo", path, out.RLettersInfo);
}

}  // namespace

// `root` points at the caller's string or at the temporary made for the default argument. Both
// outlive the call, and PathText copies the text before anything is thrown. The overloads below
// work the same way.
void FromJson(const Json& json, LetterInfo& out, const std::string& path) {
    Read(json, out, MemberAt{nullptr, {}, 0, &path});
}
void FromJson(const Json& json, WordInfo& out, const std::string& path) {
    Read(json, out, MemberAt{nullptr, {}, 0, &path});
}
void FromJson(const Json& json, LevelGrideInfo& out, const std::string& path) {
    Read(json, out, MemberAt{nullptr, {}, 0, &path});
}
void FromJson(const Json& json, WordData& out, const std::string& path) {
    Read(json, out, MemberAt{nullptr, {}, 0, &path});
}
void FromJson(const Json& json, ExtraWordsInfo& out, const std::string& path) {
    Read(json, out, MemberAt{nullptr, {}, 0, &path});
}
void FromJson(const Json& json, CurrentLevelData& out, const std::string& path) {
    Read(json, out, MemberAt{nullptr, {}, 0, &path});
}

// With 49 entries in each of the two letter lists, the number given to JsonWriter is 4096 + 64 *
// 98 * 3 = 22912.
std::string CurrentLevelDataToText(const CurrentLevelData& current) {
    // About 20 KB for a 7 x 7 level with its prepared layout.
    JsonWriter out(4096 + 64 * (current.LettersInfo.size() + current.RLettersInfo.size()) * 3);
    Write(out, current);
    return out.Take();
}

CurrentLevelData CurrentLevelDataFromText(std::string_view text) {
    // Parsed outside the try because ParseText already puts the name in front. Errors from
    // FromJson carry just the member path, so the handler adds the name, giving "saved level in
    // progress: LevelInfo.GridSizeX: expected an integer, found string".
    const Json json = ParseText(text, "saved level in progress");
    CurrentLevelData current;
    try {
        FromJson(json, current, "");
    } catch (const JsonError& error) {
        throw JsonError(std::string("saved level in progress: ") + error.what());
    }
    return current;
}

// Binary mode hands the parser the file's bytes without line-end translation. An empty file opens
// normally and then fails in WordDataFromText as invalid JSON.
WordData ReadWordDataFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw JsonError(name + ": cannot open the file");
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        throw JsonError(name + ": cannot read the file");
    }
    return WordDataFromText(text.str(), name);
}

// A bare array is wrapped in an object first, so both forms take the same reader and their error
// paths start alike, at LevelGrids[0] for the first level.
WordData WordDataFromText(std::string_view text, const std::string& name) {
    const Json json = ParseText(text, name);
    WordData data;
    try {
        if (json.is_array()) {
            Json wrapped = Json::object();
            wrapped["LevelGrids"] = json;
            FromJson(wrapped, data, "");
        } else {
            // Without this test an object lacking the member would read as an empty list, since
            // missing members are not errors. A value that is neither array nor object passes on
            // to FromJson, which refuses it.
            if (json.is_object() && !json.contains("LevelGrids")) {
                throw JsonError("expected a level list with a \"LevelGrids\" member");
            }
            FromJson(json, data, "");
        }
    } catch (const JsonError& error) {
        throw JsonError(name + ": " + error.what());
    }
    return data;
}

// Parses just the slice, and goes back to the whole text only to word a syntax error. Callers must
// keep begin <= end <= fileText.size(): substr throws std::out_of_range for a `begin` past the
// end, and the fallback uses `begin` as an offset into a string cut at `end`.
LevelGrideInfo LevelFromText(std::string_view fileText, std::size_t begin, std::size_t end,
                             const std::string& name, const std::string& path) {
    const std::string_view text = fileText.substr(begin, end - begin);
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::exception&) {
        // Parsed again in place, everything before it blanked, so that the error's line and
        // column are the file's own.
        std::string placed(fileText.substr(0, end));
        // Newlines stay and other bytes become single spaces, so the slice keeps its offset, line
        // and column while the parser skips what precedes it. Without the blanking, the start of
        // the list would be parsed as well.
        std::replace_if(
            placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(begin),
            [](char c) { return c != '\n'; }, ' ');
        json = ParseText(placed, name + ": " + path);
    }
    LevelGrideInfo level;
    try {
        FromJson(json, level, path);
    } catch (const JsonError& error) {
        throw JsonError(name + ": " + error.what());
    }
    return level;
}

void WriteWordDataFile(const std::filesystem::path& file, const WordData& data) {
    const std::string name = file.string();
    // Converted before any file is touched, so a failure here leaves the disk as it was. Non-ASCII
    // text stays UTF-8, and the `replace` handler turns invalid bytes into U+FFFD where dump would
    // otherwise throw.
    const std::string text = ToJson(data).dump(2, ' ', false, Json::error_handler_t::replace);
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    std::filesystem::path temporary = file;
    // Added to the whole name: levels.json gives levels.json.tmp in the same directory, which is
    // where the rename needs it.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            throw JsonError(name + ": cannot open the file for writing");
        }
        out << text << '\n';
        // Flushed before the check so that errors held back by buffering, such as a full disk,
        // show up now. The end of the block then closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            throw JsonError(name + ": cannot write the file");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw JsonError(name + ": cannot replace the file");
    }
}

}  // namespace lp
