/*
 * Runs the preference store on real SQLite files in a temporary folder and checks what is left
 * after closing, killing or damaging it. Most checks write through one store, close it and read
 * through a second one, so that the values come from disk. A file can be open in one store at a
 * time, which is why stores sit in their own scopes or are reset before the next opening. Files
 * that cannot be used are expected beside the new one under a "corrupt" name, while a file that is
 * merely in use must stay where it is.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "support/TempFolderTest.h"

namespace lp {
namespace {

class PreferenceStoreTest : public test::TempFolderTest {
protected:
    // A failure here is recorded but does not end the test, so callers assert on the returned
    // pointer before using it.
    std::unique_ptr<PreferenceStore> OpenStore() {
        std::string error;
        auto store = PreferenceStore::Open(file(), error);
        EXPECT_TRUE(store) << error;
        EXPECT_EQ(error, "");
        return store;
    }
    std::filesystem::path file() const { return dir / "data" / "prefs.sqlite3"; }

    // Finds the databases moved out of the way. A write-ahead log set aside with its database is
    // skipped, so each database counts once. The folder must exist, as directory_iterator throws
    // otherwise.
    std::vector<std::filesystem::path> SetAsideFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(file().parent_path())) {
            if (entry.path().filename().string().starts_with("prefs.sqlite3.corrupt-") &&
                !entry.path().filename().string().ends_with("-wal")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
};

// Binary mode keeps every byte for exact comparison. A file that can't be opened reads as an empty
// string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(PreferenceStoreTest, TypedValuesDefaultsAndSurviveReopen) {
    // The quote would end a text literal if keys were pasted into the SQL. Getting the value back
    // under this key shows that it is taken as plain data.
    const std::string awkwardKey = "x'); DROP TABLE prefs; --";
    // The length is given because construction from a plain C string would stop at the zero byte:
    // a, 0, b and the two bytes of an accented letter make 5.
    const std::string binary("a\0b\xC3\xA9", 5);
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        // Missing keys give the caller's default.
        EXPECT_EQ(store->GetInt("gamecoinnum", 200), 200);
        EXPECT_EQ(store->GetFloat("volume", 0.5), 0.5);
        EXPECT_EQ(store->GetString("ExtraWords", "none"), "none");
        EXPECT_FALSE(store->HasKey("gamecoinnum"));

        EXPECT_TRUE(store->SetInt("big", std::numeric_limits<int64_t>::min()));
        EXPECT_TRUE(store->SetInt("gamecoinnum", 175));
        EXPECT_TRUE(store->SetFloat("volume", 0.1));
        EXPECT_TRUE(store->SetFloat("whole", 3.0));
        EXPECT_TRUE(store->SetString("empty", ""));
        EXPECT_TRUE(store->SetString("bytes", binary));
        EXPECT_TRUE(store->SetString(awkwardKey, "kept"));
        // SQLite turns NaN into NULL, so it could not be read back as a number. The store must
        // refuse it and leave no entry behind.
        EXPECT_FALSE(store->SetFloat("nan", std::numeric_limits<double>::quiet_NaN()));
        EXPECT_FALSE(store->HasKey("nan"));
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("big"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(store->GetInt("gamecoinnum", 200), 175);
    EXPECT_EQ(store->GetFloat("volume"), 0.1);
    EXPECT_EQ(store->GetFloat("whole"), 3.0);  // a whole real stays a real
    // An empty string is a stored value, not a missing one, so the default must not appear.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("bytes"), binary);
    EXPECT_EQ(store->GetString(awkwardKey), "kept");

    const auto entries = store->AllEntries();
    std::vector<std::string> keys;
    for (const auto& [key, value] : entries) {
        keys.push_back(key);
    }
    // Keys come in byte order, which puts the awkward key last, as x follows w. The refused "nan"
    // is absent.
    EXPECT_EQ(keys, (std::vector<std::string>{"big", "bytes", "empty", "gamecoinnum", "volume",
                                              "whole", awkwardKey}));
    EXPECT_EQ(entries.at("gamecoinnum"), PreferenceValue(int64_t{175}));
    EXPECT_EQ(entries.at("whole"), PreferenceValue(3.0));
    EXPECT_EQ(entries.at("empty"), PreferenceValue(std::string()));
}

// Types are never converted on reading: the text "7" read as an integer gives the default, -1, not
// 7. Each write replaces the key's one entry, so a single entry is left at the end.
TEST_F(PreferenceStoreTest, ReadingWithAnotherTypeGivesDefaultAndWritingReplacesType) {
    auto store = OpenStore();
    ASSERT_TRUE(store);
    store->SetInt("key", 7);
    EXPECT_EQ(store->GetFloat("key", -1.0), -1.0);
    EXPECT_EQ(store->GetString("key", "d"), "d");
    store->SetString("key", "7");
    EXPECT_EQ(store->GetInt("key", -1), -1);
    EXPECT_EQ(store->GetString("key"), "7");
    store->SetFloat("key", 7.5);
    EXPECT_EQ(store->GetString("key", "d"), "d");
    EXPECT_EQ(store->GetFloat("key"), 7.5);
    EXPECT_EQ(store->AllEntries().size(), 1u);
}

TEST_F(PreferenceStoreTest, DeleteKeyDeleteAllAndFlush) {
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        EXPECT_TRUE(store->DeleteKey("a"));
        // Deleting a key that isn't there counts as success.
        EXPECT_TRUE(store->DeleteKey("missing"));
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetInt("a", 9), 9);
        EXPECT_TRUE(store->Flush());
        // After a checkpoint the main file alone holds the data.
        EXPECT_EQ(std::filesystem::file_size(file().string() + "-wal"), 0u);
    }
    {
        auto store = OpenStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("b"), 2);
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_TRUE(store->DeleteAll());
        EXPECT_TRUE(store->AllEntries().empty());
    }
    auto store = OpenStore();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->AllEntries().empty());
}

// A writer killed at a random moment leaves each key with a complete value that was written, and
// every write that had returned is there.
TEST_F(PreferenceStoreTest, WriterKilledMidWriteLeavesOldOrNewValue) {
    // Both values are far longer than SQLite's default page of 4096 bytes, so a write spans
    // several pages and a half-finished one would show. Different letters and lengths tell them
    // apart.
    const std::string valueA(20000, 'a');
    const std::string valueB(30000, 'b');
    // Odd numbers give valueA and even ones valueB, so consecutive writes always change the value.
    // The declared return type avoids copying the long strings.
    auto valueFor = [&](int64_t i) -> const std::string& { return i % 2 ? valueA : valueB; };
    std::mt19937 random(12345);

    // Shared memory lets the parent see the child's progress even after killing it. Ordinary
    // memory would be separate in each process after fork.
    void* shared = mmap(nullptr, sizeof(std::atomic<int64_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* lastReturned = new (shared) std::atomic<int64_t>(-1);

    for (int round = 0; round < 6; ++round) {
        // Reset before the fork, or the parent would take the last round's number for this child's
        // progress. No store is open here either: the one from the round before closed with its
        // scope, so no SQLite connection is carried into the child.
        lastReturned->store(-1);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string error;
            auto store = PreferenceStore::Open(file(), error);
            if (!store) {
                // _exit skips the exit handlers and destructors the child inherited from the test
                // program, which belong to the parent.
                _exit(3);
            }
            // Goes on from the count that survived the last kill, so the numbers keep rising over
            // the rounds.
            const int64_t start = store->GetInt("count", 0) + 1;
            // Ends the child by itself should the parent fail an assertion and leave without
            // killing it.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (int64_t i = start; std::chrono::steady_clock::now() < deadline; ++i) {
                // The order matters to the checks below: the text is written before its number, so
                // "long" may be one write ahead of "count" but never behind it.
                if (!store->SetString("long", valueFor(i)) || !store->SetInt("count", i)) {
                    _exit(4);
                }
                // Published only after both writes returned, so whatever number the parent reads
                // must already be in the file.
                lastReturned->store(i);
            }
            _exit(5);  // never reached in practice: the parent kills us first
        }
        // Let the child reach its loop, then kill it at a random point within a few writes.
        while (lastReturned->load() < 0) {
            int status = 0;
            // With WNOHANG, 0 means the child is still running. Its process id would mean that it
            // left through one of its _exit calls.
            ASSERT_EQ(waitpid(child, &status, WNOHANG), 0) << "writer exited early";
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Makes sure the kill ended the child, not an exit of its own after a failed write.
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        const int64_t returned = lastReturned->load();

        auto store = OpenStore();
        ASSERT_TRUE(store);
        const int64_t count = store->GetInt("count", -1);
        // The kill can fall after SetInt has committed but before the number is published: with 7
        // published, the file may hold 7 or 8.
        EXPECT_TRUE(count == returned || count == returned + 1)
            << "round " << round << ": count " << count << ", last returned " << returned;
        const std::string value = store->GetString("long");
        // With count 7 the text is write 7's a's or, if the kill fell between the two writes,
        // write 8's b's. A cut, mixed or missing text matches neither.
        EXPECT_TRUE(value == valueFor(count) || value == valueFor(count + 1))
            << "round " << round << ": value of size " << value.size();
        // A file left by a killed writer must be recovered in place, not taken for a damaged one.
        EXPECT_TRUE(SetAsideFiles().empty());
    }
    munmap(shared, sizeof(std::atomic<int64_t>));
}

// Whatever the damage, opening must succeed with an empty store, keep the old file byte for byte
// under another name and log one warning that names it.
TEST_F(PreferenceStoreTest, DamagedFileIsSetAsideAndFreshStoreBegins) {
    struct Case {
        const char* name;
        // Makes file() damaged in its own way.
        std::function<void(const std::filesystem::path&)> damage;
    };
    const std::vector<Case> cases = {
        {"text instead of a database",
         [](const std::filesystem::path& path) {
             std::ofstream(path, std::ios::binary) << std::string(5000, 'x') << "garbage";
         }},
        {"pages overwritten after a valid header",
         [this](const std::filesystem::path& path) {
             {
                 // 200 values of 100 bytes need several pages. The flush moves them from the log
                 // into the main file, and the inner scope closes the store before its file is
                 // overwritten.
                 auto store = OpenStore();
                 for (int i = 0; i < 200; ++i) {
                     store->SetString("key" + std::to_string(i), std::string(100, 'v'));
                 }
                 store->Flush();
             }
             // Opening for both reading and writing changes bytes in place. Output mode alone
             // would empty the file first.
             std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
             // With SQLite's default 4096-byte pages this starts 8 bytes into the second page,
             // leaving the first page and its header whole. The 8000 bytes reach offset 12104,
             // inside the third page.
             out.seekp(4096 + 8);
             out << std::string(8000, '\x5a');
         }},
        {"one damaged byte in the header (its write version)",
         [this](const std::filesystem::path& path) {
             // The temporary store closes at the end of this statement, before the file is edited.
             OpenStore()->SetInt("gamecoinnum", 250);
             std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
             out.seekp(18);
             out.put('\x03');  // above 2: the file could be read but never written again
         }},
        {"another program's table of the same name",
         [](const std::filesystem::path& path) {
             // This file is a sound SQLite database, but its prefs table has columns of another
             // program, so only a look at the table can tell.
             sqlite3* db = nullptr;
             sqlite3_open(path.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Removes what the previous case set aside, so the count of one below belongs to this
        // case. The folder is made again because the damage functions write straight into it.
        std::filesystem::remove_all(file().parent_path());
        std::filesystem::create_directories(file().parent_path());
        testCase.damage(file());
        // Taken before opening, to compare with the file that is set aside.
        const std::string damaged = ReadFile(file());

        std::vector<std::string> warnings;
        const LogSink previous = SetLogSink([&](LogLevel level, std::string_view line) {
            if (level == LogLevel::Warning) {
                warnings.emplace_back(line);
            }
        });
        std::string error;
        auto store = PreferenceStore::Open(file(), error);
        // Put back before the assertions: a failed one returns at once, and the sink refers to the
        // local list of warnings.
        SetLogSink(previous);

        ASSERT_TRUE(store) << error;
        const auto setAside = SetAsideFiles();
        ASSERT_EQ(setAside.size(), 1u);
        EXPECT_TRUE(ReadFile(setAside[0]) == damaged) << "the damaged file was changed";
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(setAside[0].filename().string()), std::string::npos)
            << warnings[0];

        EXPECT_TRUE(store->AllEntries().empty());
        EXPECT_TRUE(store->SetInt("gamecoinnum", 250));
        // The store must be closed first, as a second one on the same file is refused.
        store.reset();
        auto reopened = OpenStore();
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->GetInt("gamecoinnum"), 250);
        // Still one: the fresh file opened as a good one and was not set aside in turn.
        EXPECT_EQ(SetAsideFiles().size(), 1u);
    }
}

TEST_F(PreferenceStoreTest, UnopenableLocationIsAClearError) {
    std::ofstream(dir / "plain-file") << "x";
    const std::vector<std::filesystem::path> paths = {
        dir / "plain-file" / "data" / "prefs.sqlite3",  // directory under a regular file
        dir,                                            // the store path is a directory
    };
    for (const auto& path : paths) {
        std::string error;
        auto store = PreferenceStore::Open(path, error);
        EXPECT_FALSE(store);
        // Both paths begin with the test's folder, so finding it shows that the error tells which
        // place failed.
        EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
    }
}

// A file in use must not be mistaken for a damaged one: moving it would take it away from the
// store that is working on it. Both stores live in this one process, and the refusal still speaks
// of another process.
TEST_F(PreferenceStoreTest, SecondStoreOnTheSameFileIsRefusedNotSetAside) {
    auto first = OpenStore();
    ASSERT_TRUE(first);
    first->SetInt("gamecoinnum", 5);
    std::string error;
    EXPECT_FALSE(PreferenceStore::Open(file(), error));
    EXPECT_NE(error.find(file().string()), std::string::npos) << error;
    EXPECT_NE(error.find("another process"), std::string::npos) << error;
    EXPECT_TRUE(SetAsideFiles().empty());
    EXPECT_EQ(first->GetInt("gamecoinnum"), 5);
    // Closing the first store releases the file, so the next opening succeeds and finds the value.
    first.reset();
    auto again = OpenStore();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetInt("gamecoinnum"), 5);
}

}  // namespace
}  // namespace lp
