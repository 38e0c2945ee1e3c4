#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"
#include "platform/headless/RecordingAudio.h"
#include "screens/AudioManager.h"

namespace lp::test {
namespace {

// A valid, silent 16-bit mono WAV of 0.1 s.
void WriteWav(const std::filesystem::path& file) {
    const uint32_t rate = 8000;
    const uint32_t samples = rate / 10;
    const uint32_t bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    const std::vector<char> silence(bytes, 0);
    out.write(silence.data(), bytes);
}

class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::path(::testing::TempDir()) / "lpaudio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        const auto sounds = root / "sounds";
        std::filesystem::create_directories(sounds);
        for (const char* name : {"Button", "DialogIn", "LinkRight", "EnterHome", "Letter1",
                                 "Letter2", "Letter3", "Combo1", "Combo2"}) {
            WriteWav(sounds / (std::string(name) + ".wav"));
        }
        std::string error;
        prefs = PreferenceStore::Open(root / "prefs.sqlite3", error);
        ASSERT_TRUE(prefs) << error;
        manager = std::make_unique<AudioManager>(*prefs, audio, sounds);
    }
    void TearDown() override {
        manager.reset();
        prefs.reset();
        std::filesystem::remove_all(root);
    }
    std::vector<std::string> Played() const {
        return audio.RecordLog().ClipNames(AudioRecordKind::Effect);
    }

    std::filesystem::path root;
    double gameTime = 0.0;
    RecordingAudio audio{[this] { return gameTime; }};
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<AudioManager> manager;
};

TEST_F(Sounds, EffectsPickTheirClipsAndClampLetterAndComboNumbers) {
    EXPECT_EQ(AudioManager::instance, manager.get());
    manager->PlayAudioEffect(AudioEffect::LinkRight);
    manager->PlayAudioEffect(AudioEffect::DialogIn);         // the button and the panel clip
    manager->PlayAudioEffect(static_cast<AudioEffect>(13));  // unassigned
    manager->PlayAudioEffect(AudioEffect::Magic);            // no clip in the folder
    manager->PlayLetterEffect(1);
    manager->PlayLetterEffect(12);  // longer than the list: its last clip
    manager->PlayComboEffect(0);    // below 1: nothing
    manager->PlayComboEffect(5);
    EXPECT_EQ(Played(), (std::vector<std::string>{"LinkRight", "Button", "DialogIn", "Letter1",
                                                  "Letter3", "Combo2"}));
    // Every request is recorded, sounded or not.
    ASSERT_EQ(manager->Requests().size(), 8u);
    EXPECT_FALSE(manager->Requests()[2].Sounded);
    EXPECT_FALSE(manager->Requests()[3].Sounded);
    EXPECT_EQ(manager->Requests()[5].Value, 12);
}

TEST_F(Sounds, OnlyAStoredOneSwitchesSoundOn) {
    struct Case {
        int64_t stored;
        bool on;
    };
    EXPECT_TRUE(manager->GetSoundsState());  // nothing stored
    EXPECT_TRUE(manager->GetMusicState());
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        prefs->SetInt("velmorasoundsstate", c.stored);
        EXPECT_EQ(manager->GetSoundsState(), c.on) << c.stored;
    }
    manager->SetSoundsState(false);
    EXPECT_EQ(prefs->GetInt("velmorasoundsstate", -1), 0);
    manager->PlayAudioEffect(AudioEffect::Button);
    manager->PlayLetterEffect(2);
    manager->PlayComboEffect(1);
    EXPECT_TRUE(Played().empty());
}

TEST(SilentSounds, WithoutAManagerRequestsAreOnlyRecorded) {
    ASSERT_EQ(AudioManager::instance, nullptr);
    AudioManager& silent = AudioManager::Get();
    silent.ClearRequests();
    silent.PlayAudioEffect(AudioEffect::ShowGrid);
    ASSERT_EQ(silent.Requests().size(), 1u);
    EXPECT_EQ(silent.Requests()[0].Value, 5);
    EXPECT_FALSE(silent.Requests()[0].Sounded);
}

}  // namespace
}  // namespace lp::test
