/*
 * Checks a queue that takes actions from any thread and runs them on the thread that drains it.
 * Each test posts actions, drains, and compares the returned count with the effects seen. Together
 * they fix the order, what happens to actions posted during a drain, and how a throwing action is
 * handled.
 */
#include "platform/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace lp {
namespace {

TEST(MainThreadQueueTest, RunsPostsFromOtherThreadsOnTheDrainingThreadInOrder) {
    MainThreadQueue queue;
    constexpr int PerThread = 500;
    std::vector<std::vector<int>> seen(4);
    std::vector<std::thread::id> runners;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                queue.Post([&, t, i] {
                    seen[t].push_back(i);
                    // No lock is needed for these shared vectors: actions run one after another on
                    // the draining thread, after the posters have been joined.
                    runners.push_back(std::this_thread::get_id());
                });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(seen[0].empty()) << "nothing runs before the drain";
    EXPECT_EQ(queue.Drain(), 4u * PerThread);
    for (const auto& perThread : seen) {
        ASSERT_EQ(perThread.size(), static_cast<std::size_t>(PerThread));
        for (int i = 0; i < PerThread; ++i) {
            // Order is promised per posting thread; how the four threads interleave is left open.
            EXPECT_EQ(perThread[i], i);
        }
    }
    for (const auto& runner : runners) {
        EXPECT_EQ(runner, std::this_thread::get_id());
    }
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(MainThreadQueueTest, ActionPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    // The action captures itself by reference and posts a copy, so a drain that also took new
    // actions would never end.
    std::function<void()> again = [&] {
        ++runs;
        queue.Post(again);
    };
    queue.Post(again);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.Size(), 1u);
    queue.Drain();
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueueTest, ThrowingActionIsLoggedAndTheRestStillRun) {
    MainThreadQueue queue;
    std::vector<std::string> errors;
    LogSink previous = SetLogSink([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) {
            errors.emplace_back(message);
        }
    });
    bool after = false;
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { after = true; });
    queue.Post({});
    // Three posts give a count of two: the throwing action counts, the empty function does not.
    EXPECT_EQ(queue.Drain(), 2u);
    SetLogSink(previous);
    EXPECT_TRUE(after);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

}  // namespace
}  // namespace lp
