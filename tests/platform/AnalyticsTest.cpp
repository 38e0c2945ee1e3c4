/*
 * Checks the event fields and the sink that writes events as JSON lines. Fields go in as typed
 * values in a fixed order, LogEvent turns them into one line of a file named after the service,
 * and the tests read that file back and parse it. The remaining tests cover several threads
 * sharing one sink and service names that must not become file names.
 */
#include "platform/JsonLinesAnalytics.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>
#include <thread>

#include "platform/Log.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

using Json = nlohmann::ordered_json;

TEST(AnalyticsFieldsTest, SetKeepsFirstPositionAndTextFormsAreDecimal) {
    AnalyticsFields fields{{"levelId", int64_t{3}}, {"uid", std::string("u")}};
    fields.Set("afid", "a");
    // Overwrites the value in place: levelId stays first and the size ends at 4, not 5.
    fields.Set("levelId", 17);
    // Too large for 32 bits, so this also catches a narrowing conversion or an exponent in the
    // text form.
    fields.Set("loginTime", int64_t{1700000000123});
    ASSERT_EQ(fields.Size(), 4u);
    EXPECT_EQ(AnalyticsValueText(*fields.Find("loginTime")), "1700000000123");
    EXPECT_EQ(fields.begin()->first, "levelId");
    EXPECT_EQ(AnalyticsValueText(*fields.Find("levelId")), "17");
    EXPECT_EQ(fields.Find("missing"), nullptr);

    const std::vector<std::pair<AnalyticsValue, std::string>> cases = {
        {int64_t{-2001}, "-2001"},
        {int64_t{1700000000123}, "1700000000123"},
        {0.25, "0.25"},
        {std::string("use:prop:Magic"), "use:prop:Magic"},
        {std::monostate{}, ""},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(AnalyticsValueText(value), text);
    }
}

TEST(JsonLinesAnalyticsTest, EachEventIsOneJsonLineWithTypedFieldsInOrder) {
    test::TempFolder dir;
    {
        JsonLinesAnalytics sink("social", dir.Path());
        sink.LogEvent("level:word:right", {{"levelId", int64_t{12}}, {"uid", std::string("abc")}});
        sink.LogEvent("login:open", {});
    }
    // The first sink was closed by the end of its scope, so this one finds a file that already
    // holds two lines and must add to it.
    JsonLinesAnalytics reopened("social", dir.Path());
    reopened.LogEvent("asset:add:2001", {{"amount", int64_t{50}},
                                         {"ratio", 1.5},
                                         {"note", std::string("a\"b\n")},
                                         {"absent", std::monostate{}}});
    JsonLinesAnalytics other("cloud", dir.Path());
    other.LogEvent("level_word_right", {});

    // Two sinks are still open at this point, so a line has to be in the file once LogEvent
    // returns, not only after the sink is destroyed.
    const auto lines = test::ReadLines(dir / "analytics/social.jsonl");
    ASSERT_EQ(lines.size(), 3u) << "reopening appends";
    const Json first = Json::parse(lines[0]);
    EXPECT_EQ(first["name"], "level:word:right");
    EXPECT_EQ(first["fields"].dump(), R"({"levelId":12,"uid":"abc"})");
    // An event without fields still carries an empty object, not null.
    EXPECT_EQ(Json::parse(lines[1])["fields"], Json::object());
    const Json third = Json::parse(lines[2]);
    EXPECT_EQ(third["fields"]["ratio"], 1.5);
    EXPECT_EQ(third["fields"]["note"], "a\"b\n");
    EXPECT_TRUE(third["fields"]["absent"].is_null());
    EXPECT_EQ(test::ReadLines(dir / "analytics/cloud.jsonl").size(), 1u);
}

TEST(JsonLinesAnalyticsTest, LinesStayWholeWhenLoggedFromSeveralThreads) {
    test::TempFolder dir;
    JsonLinesAnalytics sink("busy", dir.Path());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The sink is shared by reference and outlives the threads, which are joined below. The
        // loop variable t is copied because it changes while they run.
        threads.emplace_back([&sink, t] {
            for (int i = 0; i < 200; ++i) {
                sink.LogEvent(
                    "thread:event",
                    {{"thread", int64_t{t}}, {"i", int64_t{i}}, {"pad", std::string(100, 'x')}});
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const auto lines = test::ReadLines(dir / "analytics/busy.jsonl");
    // 4 threads times 200 events. Lost lines change this count, while lines mixed into each other
    // fail to parse below.
    ASSERT_EQ(lines.size(), 800u);
    for (const auto& line : lines) {
        // With exceptions turned off, a broken line comes back as a discarded value, so the
        // failure can print that line.
        EXPECT_FALSE(Json::parse(line, nullptr, false).is_discarded()) << line;
    }
}

TEST(JsonLinesAnalyticsTest, ServiceNamesThatLeaveTheFolderAreRefused) {
    test::TempFolder dir;
    // Silences the log for the refusals and keeps the former sink, which has to be put back or
    // later tests would log nothing.
    LogSink previous = SetLogSink([](LogLevel, std::string_view) {});
    for (const std::string name : {"", ".", "..", "../escape", "a/b", "tab\tname"}) {
        JsonLinesAnalytics sink(name, dir / "data");
        // Logging to a refused sink must be harmless, so the call is made before the state is
        // checked.
        sink.LogEvent("x", {});
        EXPECT_FALSE(sink.IsOpen()) << name;
    }
    SetLogSink(previous);
    EXPECT_FALSE(std::filesystem::exists(dir / "escape.jsonl"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data/analytics/b.jsonl"));
}

}  // namespace
}  // namespace lp
