#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>

#include "platform/PreferenceStore.h"
#include "reliability/FaultVfs.h"
#include "support/TempFolderTest.h"

namespace lp {
namespace {

class PreferenceTransactionTest : public test::TempFolderTest {
protected:
    std::unique_ptr<PreferenceStore> OpenStore() {
        std::string error;
        auto store = PreferenceStore::Open(dir / "prefs.sqlite3", error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    // What the file holds: the store is closed first, then opened afresh.
    std::map<std::string, PreferenceValue> OnDisk(std::unique_ptr<PreferenceStore>& store) {
        store.reset();
        store = OpenStore();
        return store->AllEntries();
    }
};

TEST_F(PreferenceTransactionTest, CommitsTogetherAndRollsBackWhatIsNotCommitted) {
    auto store = OpenStore();
    {
        PreferenceStore::Transaction transaction(*store);
        store->SetInt("coins", 250);
        store->SetString("level", "{}");
        EXPECT_EQ(store->GetInt("coins"), 250);  // the scope reads its own writes
        EXPECT_TRUE(transaction.Commit());
        EXPECT_FALSE(transaction.Commit());  // once only
    }
    {
        PreferenceStore::Transaction transaction(*store);
        store->SetInt("coins", 1);
        store->DeleteKey("level");
    }  // left without Commit
    EXPECT_EQ(store->GetInt("coins"), 250);
    try {
        PreferenceStore::Transaction transaction(*store);
        store->DeleteAll();
        throw std::runtime_error("booking failed");
    } catch (const std::runtime_error&) {
    }
    const auto entries = OnDisk(store);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::get<int64_t>(entries.at("coins")), 250);
}

TEST_F(PreferenceTransactionTest, InnerScopesJoinTheOuterOneOrUndoOnlyThemselves) {
    auto store = OpenStore();
    {
        PreferenceStore::Transaction outer(*store);
        store->SetInt("a", 1);
        {
            PreferenceStore::Transaction inner(*store);
            store->SetInt("b", 2);
            EXPECT_TRUE(inner.Commit());
        }
        {
            PreferenceStore::Transaction inner(*store);
            store->SetInt("a", 99);
            store->SetInt("c", 3);
        }  // undone: a stays 1, no c
        EXPECT_EQ(store->GetInt("a"), 1);
        EXPECT_FALSE(store->HasKey("c"));
        EXPECT_TRUE(outer.Commit());
    }
    {
        PreferenceStore::Transaction outer(*store);
        PreferenceStore::Transaction inner(*store);
        store->SetInt("d", 4);
        EXPECT_TRUE(inner.Commit());
    }  // the outer scope is not committed: d is gone with it
    const auto entries = OnDisk(store);
    EXPECT_EQ(entries, (std::map<std::string, PreferenceValue>{{"a", 1}, {"b", 2}}));
}

// A full disk: nothing of the failed change reaches the file, play goes on with it in memory,
// and the next commit that can write carries it along, so the file only ever holds whole
// changes in the order they were made.
TEST_F(PreferenceTransactionTest, FullDiskKeepsChangesInMemoryAndRetriesThemInOrder) {
    reliability::FaultVfs vfs;
    auto store = OpenStore();
    store->SetInt("level", 4);
    store->SetInt("brilliance", 30);
    ASSERT_TRUE(store->Flush());

    vfs.FailWritesAfter(0);
    {
        PreferenceStore::Transaction levelEnd(*store);
        store->SetInt("level", 5);
        store->SetInt("brilliance", 36);
        EXPECT_FALSE(levelEnd.Commit());
    }
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->GetInt("level"), 5);
    EXPECT_EQ(store->GetInt("brilliance"), 36);
    EXPECT_FALSE(store->SetInt("coins", 250));  // a later change waits behind the first
    EXPECT_EQ(std::get<int64_t>(store->AllEntries().at("coins")), 250);
    EXPECT_FALSE(store->RetryUnsaved());

    vfs.DiskFreed();
    EXPECT_TRUE(store->RetryUnsaved());
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(OnDisk(store), (std::map<std::string, PreferenceValue>{
                                 {"brilliance", 36}, {"coins", 250}, {"level", 5}}));
}

TEST_F(PreferenceTransactionTest, AFailureAtAnyWriteOfAChangeLeavesTheOldStateOnDisk) {
    // Find how many file writes one change takes, then fail at each of them in turn.
    int writesOfChange = 0;
    {
        reliability::FaultVfs vfs;
        auto store = OpenStore();
        store->SetInt("level", 4);
        const int before = vfs.Writes();
        PreferenceStore::Transaction transaction(*store);
        store->SetInt("level", 5);
        store->SetString("record", std::string(9000, 'x'));  // spans several pages
        ASSERT_TRUE(transaction.Commit());
        writesOfChange = vfs.Writes() - before;
        store.reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ASSERT_GT(writesOfChange, 2);
    for (int failing = 0; failing < writesOfChange; ++failing) {
        SCOPED_TRACE("write " + std::to_string(failing));
        reliability::FaultVfs vfs;
        auto store = OpenStore();
        store->SetInt("level", 4);
        vfs.FailWritesAfter(failing);
        {
            PreferenceStore::Transaction transaction(*store);
            store->SetInt("level", 5);
            store->SetString("record", std::string(9000, 'x'));
            EXPECT_FALSE(transaction.Commit());
        }
        EXPECT_EQ(store->GetInt("level"), 5);  // in memory
        const auto entries = OnDisk(store);    // closed while the disk is still full
        EXPECT_EQ(entries, (std::map<std::string, PreferenceValue>{{"level", 4}}));
        store.reset();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
}

// A failing write or sync at any step of a change, then a disk that works again: the change
// waits in memory and the retry writes it whole. A sync that fails may still have let the bytes
// reach the file, so a store closed while it fails holds the old state or the new one, whole.
TEST_F(PreferenceTransactionTest, AFailingWriteOrSyncAtAnyStepOfAChangeIsRetriedWhole) {
    const std::map<std::string, PreferenceValue> before = {{"level", 4}};
    const std::map<std::string, PreferenceValue> after = {{"level", 5},
                                                          {"record", std::string(9000, 'x')}};
    auto change = [](PreferenceStore& store) {
        PreferenceStore::Transaction transaction(store);
        store.SetInt("level", 5);
        store.SetString("record", std::string(9000, 'x'));  // spans several pages
        return transaction.Commit();
    };
    auto fresh = [this] {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    };
    struct Kind {
        const char* Name;
        int (reliability::FaultVfs::*Count)() const;
        void (reliability::FaultVfs::*FailAfter)(int);
        bool ClosedWhileFailing;  // else retried once the disk works
    };
    const Kind kinds[] = {
        {"write, retried", &reliability::FaultVfs::Writes, &reliability::FaultVfs::FailWritesAfter,
         false},
        {"sync, retried", &reliability::FaultVfs::Syncs, &reliability::FaultVfs::FailSyncsAfter,
         false},
        {"sync, closed", &reliability::FaultVfs::Syncs, &reliability::FaultVfs::FailSyncsAfter,
         true},
    };
    for (const Kind& kind : kinds) {
        int steps = 0;
        {
            reliability::FaultVfs vfs;
            auto store = OpenStore();
            store->SetInt("level", 4);
            const int start = (vfs.*kind.Count)();
            ASSERT_TRUE(change(*store));
            steps = (vfs.*kind.Count)() - start;
        }
        fresh();
        ASSERT_GT(steps, 0) << kind.Name;
        for (int failing = 0; failing < steps; ++failing) {
            SCOPED_TRACE(std::string(kind.Name) + " " + std::to_string(failing));
            reliability::FaultVfs vfs;
            auto store = OpenStore();
            store->SetInt("level", 4);
            (vfs.*kind.FailAfter)(failing);
            EXPECT_FALSE(change(*store));
            EXPECT_TRUE(store->HasUnsavedChanges());
            EXPECT_EQ(store->AllEntries(), after);  // play goes on with it
            if (kind.ClosedWhileFailing) {
                store.reset();
                vfs.DiskFreed();
                store = OpenStore();
                const auto entries = store->AllEntries();
                EXPECT_TRUE(entries == before || entries == after) << entries.size() << " keys";
            } else {
                EXPECT_FALSE(store->RetryUnsaved());  // still failing
                vfs.DiskFreed();
                EXPECT_TRUE(store->RetryUnsaved());
                EXPECT_EQ(OnDisk(store), after);
            }
            store.reset();
            fresh();
        }
    }
}

}  // namespace
}  // namespace lp
