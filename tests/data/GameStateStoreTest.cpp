// Coins, boosters, extra words, the meter and the flags of the game state store.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/StateWorld.h"
#include "platform/Text.h"

namespace lp::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Exercises DataManager through its public calls and checks what lands in the preference store,
// the analytics events and the mirror. Start builds the world, Restart shows what survives in
// storage, and Start(false) leaves OnFirstActive to the test so that stored values can be planted
// first. Coins, boosters and flags use shared keys, while level, brilliance, extra words and the
// meter carry the language's name as a prefix. Several getters also write: asking for a guide, a
// rating or the daily reward display marks it as shown.
class GameStateStore : public StateWorld {};

TEST_F(GameStateStore, FreshInstallHas200CoinsAndOneOfEachBooster) {
    Start();
    EXPECT_EQ(data->GetCoinCount(), 200);
    // Coins can be asked for as a kind of booster too and give the same balance.
    EXPECT_EQ(data->GetDropCount(DropKind::Coin), 200);
    for (DropKind kind : {DropKind::Refresh, DropKind::Magic, DropKind::Brush}) {
        EXPECT_EQ(data->GetDropCount(kind), 1) << DropKindName(kind);
    }
    EXPECT_EQ(data->GetCurrentLevel(), 1);
    EXPECT_EQ(data->GetBrillianceCount(), 0);
    EXPECT_EQ(data->GetExtraCount(), 0);
    EXPECT_EQ(data->ExtraFullCount, 3);
    EXPECT_TRUE(data->isEnterGame);
}

TEST_F(GameStateStore, PerLanguageKeysCarryTheMemberName) {
    Start();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(MemberNames[i]);
        // Moves the store to the next language, whose progress starts fresh, so the numbers below
        // are the same in each round.
        data->TestInitGameInfo(languages->Languages.Countries[i]);
        data->AddLevelNumber();
        data->AddBrillianceCount(5);
        data->AddExtraWord("cat");
        const std::string name = MemberNames[i];
        EXPECT_EQ(prefs->GetInt(name + "currentgamelevelnum"), 2);
        EXPECT_EQ(prefs->GetInt(name + "brilliancecount"), 5);
        // Words are stored upper-cased, each followed by a semicolon.
        EXPECT_EQ(prefs->GetString(name + "ExtraWords"), "CAT;");
        EXPECT_FALSE(SavedLevelText(name).empty());
    }
    // Shared keys have no prefix: one balance for every language.
    data->AddCoinCount(1);
    // Still 200 before this coin, so twelve changes of language neither reset nor granted any.
    EXPECT_EQ(prefs->GetInt("gamecoinnum"), 201);
    // The languages take 0 to 11; IOS comes after them and has no entry in the list.
    EXPECT_EQ(static_cast<int>(CountryTypeFromName("IOS").value()), 12);
    EXPECT_EQ(CountryTypeName(lp::CountryType::Spain), "Spain");
}

TEST_F(GameStateStore, SwitchingLanguageKeepsCoinsAndSeparatesProgress) {
    Start();
    data->AddLevelNumber();
    data->AddExtraWord("act");
    data->AddCoinCount(-50);
    // Index 5 is Spanish and has no progress; index 4 below is English again, where level 2 and
    // the word must come back.
    data->TestInitGameInfo(languages->Languages.Countries[5]);
    EXPECT_EQ(data->GetCurrentLevel(), 1);
    EXPECT_TRUE(data->GetExtraWordList().empty());
    EXPECT_EQ(data->GetCoinCount(), 150);
    data->TestInitGameInfo(languages->Languages.Countries[4]);
    EXPECT_EQ(data->GetCurrentLevel(), 2);
    EXPECT_THAT(data->GetExtraWordList(), ElementsAre("ACT"));
}

// Boosters are used from the stock first, then paid with coins at the booster's price.
TEST_F(GameStateStore, BoosterPaymentPath) {
    // The stock and coins before one payment, whether it goes through, what is left after it, and
    // whether an event reports spent coins.
    struct Case {
        DropKind kind;
        int32_t count;
        int32_t coins;
        bool paid;
        int32_t coinsAfter;
        int32_t countAfter;
        bool coinEvent;
    };
    // The prices show in the differences: Brush 200, Refresh 50 (60 leaves 10), Magic 100. With a
    // booster in stock the coins are not touched, and with too few coins nothing is taken, not
    // even a part.
    const Case cases[] = {
        {DropKind::Brush, 1, 0, true, 0, 0, false},
        {DropKind::Brush, 0, 150, false, 150, 0, false},
        {DropKind::Brush, 0, 200, true, 0, 0, true},
        {DropKind::Refresh, 0, 60, true, 10, 0, true},
        {DropKind::Magic, 0, 99, false, 99, 0, false},
        {DropKind::Magic, 0, 100, true, 0, 0, true},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DropKindName(c.kind)) + " count " + std::to_string(c.count) +
                     " coins " + std::to_string(c.coins));
        prefs->SetInt("gamecoinnum", c.coins);
        // There is no setter for the stock, so the difference is added: for a wanted 0 with 1 in
        // stock that is -1.
        data->AddDropCount(c.kind, c.count - data->GetDropCount(c.kind));
        // The setup may itself report or mirror something, so both records are emptied right
        // before the payment.
        analytics.Events.clear();
        mirror.Writes.clear();
        EXPECT_EQ(data->MinusDropCount(c.kind, 1), c.paid);
        EXPECT_EQ(data->GetCoinCount(), c.coinsAfter);
        EXPECT_EQ(data->GetDropCount(c.kind), c.countAfter);
        if (!c.paid) {
            EXPECT_TRUE(mirror.Writes.empty());
        }
        // An ASSERT, because the first event is accessed by index below.
        ASSERT_EQ(analytics.Events.size(), c.coinEvent ? 1u : 0u);
        if (c.coinEvent) {
            const RecordedEvent& event = analytics.Events[0];
            EXPECT_EQ(event.Name, "asset:cost:2001");
            // The field values are turned into text so that names and values of different types
            // can be compared in one list.
            std::vector<std::pair<std::string, std::string>> fields;
            for (const auto& [name, value] : event.Fields) {
                fields.emplace_back(name, AnalyticsValueText(value));
            }
            EXPECT_THAT(
                fields,
                ElementsAre(Pair("assetId", "2001"),
                            Pair("amount", std::to_string(DataManager::GetDropPrice(c.kind))),
                            Pair("remain", std::to_string(c.coinsAfter)),
                            Pair("reason", "use:prop:" + std::string(DropKindName(c.kind)))));
            // The stock was 0 and stays 0, so the coin balance is the only write mirrored.
            EXPECT_THAT(mirror.Writes, ElementsAre(Pair("gamecoinnum", c.coinsAfter)));
        }
    }
}

TEST_F(GameStateStore, MirroredWritesCarryTheStoredKey) {
    Start();
    data->AddCoinCount(25);
    data->AddDropCount(DropKind::Magic, 2);
    data->MinusDropCount(DropKind::Refresh, 1);
    data->AddLevelNumber();
    data->SetRatedGame();
    data->AddBrillianceCount(3);  // not mirrored
    data->AddExtraCount();        // not mirrored
    // The mirror gets the new total and not the change: 200 + 25 = 225 and 1 + 2 = 3. The exact
    // list also proves the order and that starting up mirrors nothing.
    EXPECT_THAT(mirror.Writes,
                ElementsAre(Pair("gamecoinnum", 225), Pair("gamedaropglassnum", 3),
                            Pair("gamedaropshufflenum", 0), Pair("Englishcurrentgamelevelnum", 2),
                            Pair("currentisratedgame", 1)));
}

TEST_F(GameStateStore, GuideFlagsAreTrueOnlyOnce) {
    Start();
    for (DropKind kind : {DropKind::Refresh, DropKind::Magic, DropKind::Brush}) {
        // The first question uses up the flag, so a caller must ask once and keep the answer.
        EXPECT_TRUE(data->GetDropIsGuide(kind)) << DropKindName(kind);
        EXPECT_FALSE(data->GetDropIsGuide(kind)) << DropKindName(kind);
    }
    // Coins have no guide, so even the first question says no.
    EXPECT_FALSE(data->GetDropIsGuide(DropKind::Coin));
    EXPECT_TRUE(data->GetExtraIsGuide());
    Restart();
    EXPECT_FALSE(data->GetExtraIsGuide());
    EXPECT_FALSE(data->GetDropIsGuide(DropKind::Brush));
}

// The dictionary holds "Cat", "act", "mouse", "straße" and "kedi".
TEST_F(GameStateStore, ExtraWordsCompareUpperCasedAndAreStoredInOrder) {
    Start();
    // Set to the opposite of the expected answer, to show that the call writes the flag even when
    // the word is new.
    bool isFinished = true;
    EXPECT_TRUE(data->IsExtraWord("cat", isFinished));
    EXPECT_FALSE(isFinished);
    EXPECT_EQ(prefs->GetString("EnglishExtraWords"), "CAT;");
    EXPECT_EQ(data->GetExtraCount(), 1);

    // False with isFinished set means already found; false without it, as for "cow" below, means
    // not in the dictionary. A repeat does not raise the meter.
    EXPECT_FALSE(data->IsExtraWord("CaT", isFinished));
    EXPECT_TRUE(isFinished);
    EXPECT_EQ(data->GetExtraCount(), 1);

    EXPECT_FALSE(data->IsExtraWord("cow", isFinished));
    EXPECT_FALSE(isFinished);

    EXPECT_TRUE(data->IsExtraWord("STRASSE", isFinished));  // ß upper-cases to SS
    EXPECT_TRUE(data->IsExtraWord("Mouse", isFinished));
    EXPECT_EQ(prefs->GetString("EnglishExtraWords"), "CAT;STRASSE;MOUSE;");

    // The list is rebuilt from the stored text and keeps the order in which the words were found.
    Restart();
    EXPECT_THAT(data->GetExtraWordList(), ElementsAre("CAT", "STRASSE", "MOUSE"));
    data->ClearExtraWord();
    EXPECT_EQ(prefs->GetString("EnglishExtraWords"), "");
    EXPECT_TRUE(data->GetExtraWordList().empty());
}

// Words upper-case with the content language's case rules, whatever the device's language:
// an English "kedi" is KEDI on a Turkish phone, a Turkish one is KEDİ on an English phone.
TEST_F(GameStateStore, ExtraWordsFollowTheContentLanguageNotTheDevice) {
    struct Case {
        lp::CountryType language;
        const char* device;
        const char* prefix;
        std::u16string stored;  // "kedi" as the store keeps it
        std::u16string other;   // the other capital I, which must not match
    };
    const Case cases[] = {
        {lp::CountryType::English, "Turkish", "English", u"KEDI", u"KED\u0130"},
        {lp::CountryType::Turkey, "English", "Turkey", u"KED\u0130", u"KEDI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Both languages must be set before Start, which builds the managers from them.
        buildLanguage = c.language;
        deviceLanguage = c.device;
        Start();
        bool isFinished = false;
        // Asked first, so that a wrong match would be caught before the right word is stored.
        EXPECT_FALSE(data->IsExtraWord(ToUtf8(c.other), isFinished));
        EXPECT_TRUE(data->IsExtraWord("kedi", isFinished));
        EXPECT_EQ(prefs->GetString(std::string(c.prefix) + "ExtraWords"), ToUtf8(c.stored) + ";");
        // Called without a locale, the upper-casing follows the content language; the two bytes
        // are İ in UTF-8.
        EXPECT_EQ(ToUpperUtf8("i"), c.language == lp::CountryType::Turkey ? "\xC4\xB0" : "I");
        Stop();
    }
}

TEST_F(GameStateStore, StoredExtraTextDropsEmptyPieces) {
    Start(false);
    // Written before OnFirstActive, which reads the stored words into memory.
    prefs->SetString("EnglishExtraWords", ";CAT;;DOG");
    data->OnFirstActive();
    EXPECT_THAT(data->GetExtraWordList(), ElementsAre("CAT", "DOG"));
}

TEST_F(GameStateStore, MeterCapacitiesThenARandomOneThatSurvivesARestart) {
    Start();
    // The first capacity is in place before any filling; each clearing then moves on to the next
    // one, so five clearings give six values.
    std::vector<int32_t> capacities = {data->ExtraFullCount};
    for (int filling = 0; filling < 5; ++filling) {
        data->ClearExtraCount();
        capacities.push_back(data->ExtraFullCount);
    }
    EXPECT_THAT(capacities, ElementsAre(3, 4, 6, 12, 15, 20));

    data->AddExtraCount();
    data->ClearExtraCount();  // the sixth filling
    EXPECT_EQ(data->GetExtraCount(), 0);
    EXPECT_EQ(prefs->GetInt("Englishextralevel"), 6);
    const int32_t drawn = data->ExtraFullCount;
    EXPECT_GE(drawn, 15);
    EXPECT_LE(drawn, 20);
    // The drawn capacity is stored; without that, a restart would draw again and change the goal
    // of a meter already partly filled.
    EXPECT_EQ(prefs->GetInt("Englishextrafullcount"), drawn);
    Restart();
    EXPECT_EQ(data->ExtraFullCount, drawn);

    // Every later filling draws again, always within 15 to 20.
    for (int filling = 0; filling < 10; ++filling) {
        data->ClearExtraCount();
        EXPECT_GE(data->ExtraFullCount, 15);
        EXPECT_LE(data->ExtraFullCount, 20);
    }
}

TEST_F(GameStateStore, RatingIsOfferedOncePerLevelAndNeverAfterRating) {
    Start();
    EXPECT_TRUE(data->GetIsRateGame(5));
    // Asking marks the level as offered, whatever the player answers.
    EXPECT_FALSE(data->GetIsRateGame(5));
    EXPECT_EQ(prefs->GetInt("level5israted"), 1);
    EXPECT_TRUE(data->GetIsRateGame(6));
    data->SetRatedGame();
    // Level 7 was never offered, so the refusal comes from the rated flag alone.
    EXPECT_FALSE(data->GetIsRateGame(7));
}

TEST_F(GameStateStore, DailyFlagsFollowTheLocalDate) {
    auto now = std::chrono::system_clock::now();
    // The store reads the local variable through the reference, so changing it moves the store's
    // time.
    clock = [&now] { return now; };
    Start();
    // The first call says no and leaves the mark that the second one finds.
    EXPECT_FALSE(data->GetGameIsShowReward());
    EXPECT_TRUE(data->GetGameIsShowReward());

    EXPECT_FALSE(data->GetTodayIsRewarded());
    data->SetTodayRewarded();
    EXPECT_TRUE(data->GetTodayIsRewarded());
    EXPECT_EQ(prefs->GetInt("today" + LocalDateText(now) + "isreward"), 1);
    // Thirty hours reach another calendar date from any time of day, even across a clock change.
    now += std::chrono::hours(30);
    EXPECT_FALSE(data->GetTodayIsRewarded());
    Restart();
    EXPECT_FALSE(data->GetTodayIsRewarded());
    now -= std::chrono::hours(30);
    // The mark is kept under its date, so going back to that day finds it again.
    EXPECT_TRUE(data->GetTodayIsRewarded());
}

TEST(LocalDateText, IsTheLocalCalendarDate) {
    std::tm noon{};
    // tm counts years from 1900 and months from 0, so this is 29 February, a leap day. A tm_isdst
    // of -1 lets mktime work out daylight saving time.
    noon.tm_year = 2024 - 1900;
    noon.tm_mon = 1;
    noon.tm_mday = 29;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const auto time = std::chrono::system_clock::from_time_t(std::mktime(&noon));
    EXPECT_EQ(LocalDateText(time), "2024-02-29");
    // Eleven hours after noon is 23:00 on the same day, thirteen hours is 01:00 on the next.
    EXPECT_EQ(LocalDateText(time + std::chrono::hours(11)), "2024-02-29");
    EXPECT_EQ(LocalDateText(time + std::chrono::hours(13)), "2024-03-01");
}

TEST_F(GameStateStore, EffectScaleFollowsTheScreenShape) {
    struct Case {
        DisplaySize size;
        double scale;
    };
    // The landscape screen keeps the scale 1; the upright ones get 1.775 times width over height,
    // so 1080 by 2400 gives about 0.799.
    for (const Case c :
         {Case{{1280, 720}, 1.0}, Case{{720, 1280}, 1.775 * 720 / 1280},
          Case{{1125, 2436}, 1.775 * 1125 / 2436}, Case{{1080, 2400}, 1.775 * 1080 / 2400}}) {
        screen = c.size;
        Start(false);
        EXPECT_DOUBLE_EQ(data->GetEffectScaleValue(), c.scale);
        Stop();
    }
}

TEST_F(GameStateStore, ASecondStoreIsInertAndTheFirstStaysTheInstance) {
    Start();
    // Built while the first store lives, so it must not claim the instance.
    DataManager second(
        DataManagerServices{*prefs, random, *device, analytics, mirror, *languages, {}, {}, {}});
    EXPECT_TRUE(second.IsInert());
    EXPECT_EQ(DataManager::instance, data.get());
    second.OnFirstActive();
    EXPECT_EQ(DataManager::instance, data.get());
    // The second store is still alive here but does not move up; the instance becomes null.
    data.reset();
    EXPECT_EQ(DataManager::instance, nullptr);
}

}  // namespace
}  // namespace lp::test
