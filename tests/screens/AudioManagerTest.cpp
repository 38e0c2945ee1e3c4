/*
 * Checks how sound requests become played clips, how the two saved switches and the playlist steer
 * that, and how the clip manifest loads. Each fixture test builds a manager over a temporary
 * preference store and a recording backend, then reads back what the backend logged. The first
 * fixture calls the manager directly, while the second adds a driver node and runs engine frames
 * so that clips end and the next one is chosen. Switches must be stored before the manager is
 * built, because it reads them at the start. The manifest tests need no manager, and the last test
 * runs with none alive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/ContentLoader.h"
#include "grid/ScriptedRandom.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/headless/RecordingAudio.h"
#include "screens/AudioManager.h"
#include "support/TempFolder.h"

namespace lp::test {
namespace {

// Clips named like the shipped files ("Letter3", "WinSlider"), each lasting `seconds`.
AudioClips MakeClips(int letters, int combos, int music, double seconds = 0.5) {
    // The names count from 1 while the lists index from 0, so BgClip[1] is "Music2". The tests
    // that compare an index with a logged name depend on this offset.
    AudioClips clips;
    auto list = [&](std::vector<AudioClip>& into, const char* stem, int count) {
        for (int i = 1; i <= count; ++i) {
            into.emplace_back(stem + std::to_string(i), seconds);
        }
    };
    list(clips.BgClip, "Music", music);
    list(clips.LetterClip, "Letter", letters);
    list(clips.ComboClip, "Combo", combos);
    // Pairs each single-clip field with its name through a pointer to member, so one loop fills
    // them all. A new single-clip field needs a row here, or a test that plays it finds no clip of
    // that name in the log.
    for (auto [clip, name] : std::initializer_list<std::pair<AudioClip AudioClips::*, const char*>>{
             {&AudioClips::EnterHomeClip, "EnterHome"},
             {&AudioClips::EnterGameClip, "EnterGame"},
             {&AudioClips::ButtonClip, "Button"},
             {&AudioClips::DialogInClip, "DialogIn"},
             {&AudioClips::DialogOutClip, "DialogOut"},
             {&AudioClips::ShowGridClip, "ShowGrid"},
             {&AudioClips::LinkRightClip, "LinkRight"},
             {&AudioClips::LinkWrongClip, "LinkWrong"},
             {&AudioClips::LinkExtraClip, "LinkExtra"},
             {&AudioClips::ExtraRepeatClip, "ExtraRepeat"},
             {&AudioClips::RefreshClip, "Refresh"},
             {&AudioClips::MagicClip, "Magic"},
             {&AudioClips::BrushClip, "Brush"},
             {&AudioClips::GetCoinClip, "GetCoin"},
             {&AudioClips::PassLevelClip, "PassLevel"},
             {&AudioClips::WinSliderClip, "WinSlider"},
             {&AudioClips::NextButtonClip, "NextButton"},
             {&AudioClips::BoxBomeClip, "BoxBome"},
         }) {
        clips.*clip = AudioClip(name, seconds);
    }
    return clips;
}

// A temporary data folder with its preference store, and the manager under test.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        std::string error;
        prefs = PreferenceStore::Open(root / "prefs.sqlite3", error);
        ASSERT_TRUE(prefs) << error;
    }
    void TearDown() override {
        // The manager goes first because it was built over the store, and over the audio and
        // random source of the derived fixture. Those derived members are destroyed before this
        // base class's members, so leaving the manager to the destructor would let it outlive
        // them.
        manager.reset();
        prefs.reset();
    }

    // Declared first and therefore destroyed last: the folder outlives the store whose database
    // file lies in it.
    test::TempFolder temp{"lpaudio"};
    std::filesystem::path root = temp.Path();
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<AudioManager> manager;
};

// A manager over the recording backend, with a game clock the test moves by hand.
class Sounds : public AudioFixture {
protected:
    AudioManager& Make(AudioClips clips, RandomSource& randomSource) {
        manager = std::make_unique<AudioManager>(*prefs, audio, randomSource, std::move(clips));
        return *manager;
    }
    AudioManager& Make(AudioClips clips) { return Make(std::move(clips), random); }
    // Clip names of one kind of record in the order they were logged, so a test can compare a
    // whole sequence at once.
    std::vector<std::string> Log(AudioRecordKind kind) const {
        return audio.RecordLog().ClipNames(kind);
    }
    // No value removes the key, which puts the store back in the state of a first launch; storing
    // some default number instead would test a different case.
    void Store(const char* key, std::optional<int64_t> value) {
        if (value) {
            prefs->SetInt(key, *value);
        } else {
            prefs->DeleteKey(key);
        }
    }

    double gameTime = 0.0;
    // The backend asks for the time through this callback. It stays at 0 unless a test changes
    // gameTime, so no time passes between the calls of a test.
    RecordingAudio audio{[this] { return gameTime; }};
    SeededRandom random{11};
};

TEST_F(Sounds, OnlyAStoredOneSwitchesOnAndTheSwitchesAreReadAtTheStart) {
    struct Case {
        std::optional<int64_t> stored;  // nothing stored: first launch
        bool on;
    };
    // Only an absent key or exactly 1 means on; 2 and -1 prove that the check is not "anything but
    // zero". The final 1 shows that a run of switched-off managers leaves nothing behind that
    // keeps the next one silent.
    for (const Case& c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false},
                          Case{-1, false}, Case{1, true}}) {
        const std::string label = c.stored ? std::to_string(*c.stored) : "nothing stored";
        Store("velmoramusicstate", c.stored);
        Store("velmorasoundsstate", c.stored);
        // Without this, the assignment inside Make would build the new manager while the previous
        // one still lived.
        manager.reset();
        AudioManager& sounds = Make(MakeClips(3, 3, 2));
        // The backend is shared by all the cases, so clips logged by the case before must go
        // before this one's effects are compared.
        audio.RecordLog().Clear();
        EXPECT_EQ(sounds.GetMusicState(), c.on) << label;
        EXPECT_EQ(sounds.GetSoundsState(), c.on) << label;

        sounds.PlayAudioEffect(AudioEffect::GetCoin);
        sounds.PlayLetterEffect(2);
        sounds.PlayComboEffect(1);
        const std::vector<std::string> expected =
            c.on ? std::vector<std::string>{"GetCoin", "Letter2", "Combo1"}
                 : std::vector<std::string>{};
        EXPECT_EQ(Log(AudioRecordKind::Effect), expected) << label;
        sounds.PlayBackgroundMusic();
        EXPECT_EQ(audio.Music().IsPlaying(), c.on) << label;
    }
}

TEST_F(Sounds, SettersWriteOneOrZeroAndTheSoundSwitchLeavesTheMusicAlone) {
    AudioManager& sounds = Make(MakeClips(3, 3, 2));
    sounds.PlayBackgroundMusic();
    sounds.SetSoundsState(false);
    // The fallback of -1 tells a written 0 from a key that was not written at all.
    EXPECT_EQ(prefs->GetInt("velmorasoundsstate", -1), 0);
    sounds.PlayAudioEffect(AudioEffect::Button);
    EXPECT_TRUE(Log(AudioRecordKind::Effect).empty());
    EXPECT_TRUE(audio.Music().IsPlaying());
    sounds.SetSoundsState(true);
    EXPECT_EQ(prefs->GetInt("velmorasoundsstate", -1), 1);

    sounds.SetMusicState(false);
    EXPECT_EQ(prefs->GetInt("velmoramusicstate", -1), 0);
    EXPECT_FALSE(audio.Music().IsPlaying());
    sounds.SetMusicState(true);
    EXPECT_EQ(prefs->GetInt("velmoramusicstate", -1), 1);
    EXPECT_TRUE(audio.Music().IsPlaying());
}

// Pins the numeric value of each effect, so reordering the enum breaks this test. Numbers 3 and 4
// sound the button click before the dialog clip. A number without clips still leaves one request,
// marked as not sounded.
TEST_F(Sounds, EveryEffectNumberSoundsItsClipsInOrder) {
    struct Case {
        int value;
        std::vector<std::string> clips;
    };
    AudioManager& sounds = Make(MakeClips(3, 3, 2));
    const Case cases[] = {
        {0, {"EnterGame"}},
        {1, {"EnterHome"}},
        {2, {"Button"}},
        {3, {"Button", "DialogIn"}},
        {4, {"Button", "DialogOut"}},
        {5, {"ShowGrid"}},
        {6, {"LinkRight"}},
        {7, {"LinkWrong"}},
        {8, {"LinkExtra"}},
        {9, {"ExtraRepeat"}},
        {10, {"Refresh"}},
        {11, {"Magic"}},
        {12, {"Brush"}},
        {13, {}},  // unassigned
        {14, {"GetCoin"}},
        {15, {"PassLevel"}},
        {16, {"WinSlider"}},
        {17, {"NextButton"}},
        {18, {"BoxBome"}},
        {19, {}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        audio.RecordLog().Clear();
        // Requests and played clips are two separate logs, and both must be emptied: the size
        // check below expects exactly one request, even for an effect that sounds two clips.
        sounds.ClearRequests();
        sounds.PlayAudioEffect(static_cast<AudioEffect>(c.value));
        EXPECT_EQ(Log(AudioRecordKind::Effect), c.clips) << c.value;
        ASSERT_EQ(sounds.Requests().size(), 1u);
        EXPECT_EQ(sounds.Requests()[0].Value, c.value);
        EXPECT_EQ(sounds.Requests()[0].Sounded, !c.clips.empty()) << c.value;
    }
}

TEST_F(Sounds, ALongRunKeepsOnlyTheLatestRequestsAndRecords) {
    AudioManager& sounds = Make(MakeClips(3, 3, 2));
    // More than both logs hold: a long session of traces.
    const int plays = static_cast<int>(AudioRecordLog::Capacity + AudioManager::RequestCapacity);
    for (int i = 0; i < plays; ++i) {
        sounds.PlayLetterEffect(1 + i % 3);
    }
    sounds.PlayAudioEffect(AudioEffect::BoxBome);
    ASSERT_EQ(sounds.Requests().size(), AudioManager::RequestCapacity);
    EXPECT_EQ(sounds.Requests().back().Value, static_cast<int>(AudioEffect::BoxBome));
    // The loop makes requests 0 to plays - 1 and BoxBome is request number plays. With room for
    // 256, the oldest one kept is number plays - 255, and the loop gave it the letter 1 + (plays -
    // 255) % 3. The 255 is the capacity less one, so it has to follow a change of RequestCapacity.
    EXPECT_EQ(sounds.Requests().front().Value, 1 + (plays - 255) % 3);
    ASSERT_EQ(audio.RecordLog().Entries().size(), AudioRecordLog::Capacity);
    EXPECT_EQ(audio.RecordLog().Entries().back().ClipName, "BoxBome");
}

TEST_F(Sounds, LetterAndComboNumbersPastTheListUseItsLastClip) {
    struct Case {
        bool letter;
        int number;
        const char* clip;  // null: nothing sounds
    };
    // The list lengths set the limits: with 8 letter clips, numbers 9 and 12 both give Letter8,
    // and with 10 combo clips, 25 gives Combo10. Zero and negative numbers are not raised to the
    // first clip; they stay silent.
    AudioManager& sounds = Make(MakeClips(8, 10, 2));
    for (const Case& c :
         {Case{true, 1, "Letter1"}, Case{true, 8, "Letter8"}, Case{true, 9, "Letter8"},
          Case{true, 12, "Letter8"}, Case{true, 0, nullptr}, Case{false, 1, "Combo1"},
          Case{false, 10, "Combo10"}, Case{false, 25, "Combo10"}, Case{false, 0, nullptr},
          Case{false, -3, nullptr}}) {
        audio.RecordLog().Clear();
        if (c.letter) {
            sounds.PlayLetterEffect(c.number);
        } else {
            sounds.PlayComboEffect(c.number);
        }
        EXPECT_EQ(Log(AudioRecordKind::Effect),
                  c.clip ? std::vector<std::string>{c.clip} : std::vector<std::string>{})
            << (c.letter ? "letter " : "combo ") << c.number;
    }
}

// The per-frame side: the driver on the persistent root, music on the engine's game clock.
class Playlist : public AudioFixture {
protected:
    AudioManager& Make(int music, double seconds, RandomSource& randomSource) {
        manager = std::make_unique<AudioManager>(*prefs, audio, randomSource,
                                                 MakeClips(1, 1, music, seconds));
        // Building the manager chooses no music: BgIndex stays at -1 until the driver has run in a
        // frame. Tests must therefore call Frames before they expect a clip.
        engine.PersistentRoot().CreateChild("AudioManager").AddComponent<AudioManagerDriver>();
        return *manager;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunHeadlessFrame({}, nullptr);
        }
    }
    std::vector<std::string> Log(AudioRecordKind kind) const {
        return audio.RecordLog().ClipNames(kind);
    }

    // Declared before the audio, whose clock callback reads this engine. Clips thus age by engine
    // frames and not by real time, which lets thousands of frames run quickly with the same
    // result.
    Engine engine;
    RecordingAudio audio{[this] { return engine.Clock().time; }};
};

TEST_F(Playlist, NeverPlaysTheSameClipTwiceInARow) {
    struct Case {
        int clips;
        uint64_t seed;
    };
    // With two clips the playlist can only alternate; with more, the random choice has room to go
    // wrong. Fixed seeds make a failure repeatable.
    for (const Case& c : {Case{2, 1}, Case{3, 5}, Case{3, 99}, Case{5, 7}}) {
        SeededRandom seeded(c.seed);
        audio.Music().Stop();
        audio.RecordLog().Clear();
        Make(c.clips, 0.05, seeded);
        EXPECT_EQ(manager->BgIndex(), -1);
        Frames(3000);  // a clip lasts 3 frames: about a thousand ends
        const std::vector<std::string> played = Log(AudioRecordKind::Music);
        // Guards the loop below, which would pass without checking anything if hardly any clip had
        // started.
        ASSERT_GT(played.size(), 500u) << c.clips;
        std::set<std::string> heard(played.begin(), played.end());
        EXPECT_EQ(heard.size(), static_cast<size_t>(c.clips)) << c.clips << " clips";
        for (size_t i = 1; i < played.size(); ++i) {
            ASSERT_NE(played[i], played[i - 1])
                << c.clips << " clips, seed " << c.seed << ", clip " << i;
        }
        // The manager was given this round's random source, which ends with the loop body, so it
        // has to go first. The driver node goes too, since the next Make adds another under the
        // same name.
        manager.reset();
        engine.PersistentRoot().Find("AudioManager")->Destroy();
        Frames(1);
    }
}

TEST_F(Playlist, DrawsAtRandomAndRedrawsUntilTheClipDiffers) {
    // The third number of each entry is the index drawn. Index 1 plays Music2; after it ends, two
    // more draws of 1 are rejected and 2 plays Music3; then 0 plays Music1.
    ScriptedRandom script{
        {0, 3, 1},                        // the first clip, when the driver starts
        {0, 3, 1}, {0, 3, 1}, {0, 3, 2},  // after it ends: redrawn until not 1
        {0, 3, 0},
    };
    Make(3, 0.1, script);
    Frames(1);
    EXPECT_EQ(manager->BgIndex(), 1);
    // A clip of 0.1 s lasts 6 frames, so 15 frames in all cover two ends but not the third at
    // about 18. A longer run would ask for a draw the script does not have.
    Frames(14);  // two clip lengths and a little
    EXPECT_EQ(Log(AudioRecordKind::Music),
              (std::vector<std::string>{"Music2", "Music3", "Music1"}));
    // Every scripted draw was used, so the repeated 1s really were drawn and thrown away.
    EXPECT_EQ(script.Left(), 0u);
}

TEST_F(Playlist, TheMusicSwitchPausesAndResumesTheSameClip) {
    SeededRandom seeded(3);
    AudioManager& sounds = Make(2, 1.0, seeded);
    Frames(20);
    ASSERT_TRUE(audio.Music().IsPlaying());
    const int index = sounds.BgIndex();
    const std::string clip = audio.Music().Clip()->Name();

    // Muted for an ad: still playing, nothing advances early.
    sounds.SetMusicVolumeValue(0.0f);
    EXPECT_EQ(audio.Music().Volume(), 0.0f);
    EXPECT_TRUE(audio.Music().IsPlaying());
    sounds.SetMusicVolumeValue(1.0f);

    sounds.SetMusicState(false);
    EXPECT_EQ(Log(AudioRecordKind::MusicPause), std::vector<std::string>{clip});
    Frames(300);  // far past the clip's end: nothing starts while the switch is off
    EXPECT_EQ(Log(AudioRecordKind::Music), std::vector<std::string>{clip});
    EXPECT_EQ(sounds.BgIndex(), index);

    sounds.SetMusicState(true);
    EXPECT_EQ(Log(AudioRecordKind::MusicResume), std::vector<std::string>{clip});
    EXPECT_EQ(sounds.BgIndex(), index);
    // A clip lasts 60 frames and 20 were played before the pause, leaving about 40. These 60
    // frames therefore reach its end and start the second clip, but are too few to end that one as
    // well.
    Frames(60);  // the rest of the clip, then the other one
    EXPECT_EQ(Log(AudioRecordKind::Music).size(), 2u);
    EXPECT_NE(sounds.BgIndex(), index);
}

TEST_F(Playlist, WithTheSwitchOffAtLaunchNothingStarts) {
    prefs->SetInt("velmoramusicstate", 0);
    SeededRandom seeded(4);
    Make(2, 0.1, seeded);
    Frames(60);
    EXPECT_TRUE(Log(AudioRecordKind::Music).empty());
    EXPECT_NE(manager->BgIndex(), -1);  // chosen, ready for the switch
}

// sounds.json as shipped, and the start-up errors of a broken one.
TEST(SoundManifest, TheShippedManifestBindsEveryClip) {
    const AudioClips clips =
        AudioClips::Load(std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content" / "sounds");
    // Two tracks are the fewest that can play on without repeating one back to back.
    EXPECT_GE(clips.BgClip.size(), 2u);
    EXPECT_EQ(clips.LetterClip.size(), 12u);
    EXPECT_EQ(clips.ComboClip.size(), 10u);
    EXPECT_EQ(clips.LetterClip.back().Name(), "Letter12");
    EXPECT_EQ(clips.WinSliderClip.Name(), "WinSlider");
    EXPECT_EQ(clips.BoxBomeClip.Name(), "BoxBome");
    for (const AudioClip& music : clips.BgClip) {
        EXPECT_GT(music.Duration(), 10.0) << music.Name();
    }
}

// A valid, silent 16-bit mono WAV of 0.1 s.
void WriteWav(const std::filesystem::path& file) {
    const uint32_t rate = 8000;
    // 8000 / 10 gives 800 samples of 2 bytes each, so 1600 bytes of sound.
    const uint32_t bytes = rate / 10 * 2;
    std::ofstream out(file, std::ios::binary);
    // Writes the number in the machine's own byte order, which matches the little-endian WAV
    // format only on a little-endian machine.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size counts everything after this field: 4 bytes of "WAVE", 24 of the format chunk and 8
    // of the data chunk's header make 36, plus 1600 of samples gives 1636.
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

TEST(SoundManifest, ABrokenManifestNamesTheFileAndTheField) {
    struct Case {
        const char* what;
        void (*change)(Json& manifest);
        std::vector<std::string> inMessage;
    };
    const std::filesystem::path shipped =
        std::filesystem::path(LETTERPATH_SOURCE_DIR) / "content" / "sounds" / "sounds.json";
    const Case cases[] = {
        {"no manifest", nullptr, {"sounds.json"}},
        {"field missing", [](Json& m) { m.erase("LetterClip"); }, {"sounds.json", "LetterClip"}},
        {"clip missing",
         [](Json& m) { m.erase("DialogOutClip"); },
         {"sounds.json", "DialogOutClip"}},
        {"not a list", [](Json& m) { m["BgClip"] = "clip.wav"; }, {"sounds.json", "BgClip"}},
        {"not a name", [](Json& m) { m["ComboClip"][1] = 3; }, {"sounds.json", "ComboClip[1]"}},
        {"file absent",
         [](Json& m) { m["BgClip"][1] = "Nope.ogg"; },
         {"sounds.json", "BgClip[1]", "Nope.ogg"}},
    };
    for (const Case& c : cases) {
        const test::TempFolder temp("lpaudio");
        const std::filesystem::path& folder = temp.Path();
        WriteWav(folder / "clip.wav");
        // A case without a change writes no manifest at all, so Load meets a folder that holds
        // only the clip.
        if (c.change != nullptr) {
            // Every field of the shipped manifest, each naming the one test clip.
            Json manifest = ReadJsonFile(shipped);
            for (auto& [field, value] : manifest.items()) {
                if (value.is_array()) {
                    // Two entries, because some cases break element [1] and expect that index in
                    // the message.
                    value = Json::array({"clip.wav", "clip.wav"});
                } else {
                    value = "clip.wav";
                }
            }
            WriteJsonFile(folder / "sounds.json", manifest);
            // Proves that the untouched manifest loads with the test clip, so the error expected
            // below can only come from the one change.
            EXPECT_NO_THROW(AudioClips::Load(folder)) << c.what << ": sound before the change";
            c.change(manifest);
            WriteJsonFile(folder / "sounds.json", manifest);
        }
        try {
            AudioClips::Load(folder);
            // Reached only when Load did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ContentError& error) {
            for (const std::string& part : c.inMessage) {
                EXPECT_NE(std::string(error.what()).find(part), std::string::npos)
                    << c.what << ": " << error.what();
            }
        }
        std::filesystem::remove_all(folder);
    }
}

TEST(SilentSounds, WithoutAManagerRequestsAreOnlyRecorded) {
    // Get falls back to the silent manager only while no real one exists, so this also checks that
    // the earlier fixtures took theirs down.
    ASSERT_EQ(AudioManager::instance, nullptr);
    AudioManager& silent = AudioManager::Get();
    // The silent manager may already hold requests made earlier in the same process.
    silent.ClearRequests();
    silent.PlayAudioEffect(AudioEffect::ShowGrid);
    silent.PlayBackgroundMusic();
    silent.RotatePlaylist();
    // Three calls but two requests: RotatePlaylist, the playlist's own step, is not recorded as
    // one.
    ASSERT_EQ(silent.Requests().size(), 2u);
    EXPECT_EQ(silent.Requests()[0].Value, 5);
    EXPECT_FALSE(silent.Requests()[0].Sounded);
    EXPECT_FALSE(silent.Requests()[1].Sounded);
}

}  // namespace
}  // namespace lp::test
