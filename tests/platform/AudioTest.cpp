/*
 * Checks how clips get their name and length from audio files, and how the recording player
 * behaves over time. Small builders put together WAV and Ogg files byte by byte, which are written
 * to a temporary folder and loaded. The player tests need no files: they use clips with a given
 * length and a clock that moves only when a test assigns it, then compare the player's state with
 * the records it left.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/headless/RecordingAudio.h"
#include "support/TempFolder.h"

namespace lp {
namespace {

using Bytes = std::vector<unsigned char>;

void Put(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}
// Writes the low size bytes of value, lowest first, as both WAV and Ogg store their numbers: 3 in
// 4 bytes becomes 03 00 00 00. The size may be at most 8, the width of value.
void PutLe(Bytes& bytes, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// Builds a 16-bit PCM file of silence. A frame takes 2 bytes per channel, so 66150 stereo frames
// are 264600 data bytes, and at 44100 frames per second they last 1.5 s.
Bytes Wav(uint32_t rate, uint16_t channels, uint32_t frames, bool withOddChunk) {
    const uint32_t blockAlign = channels * 2;
    Bytes body;
    Put(body, "WAVE");
    // The extra chunk stands before the format chunk, so a reader that expects fixed offsets, or
    // skips 3 bytes without the pad, does not find "fmt ".
    if (withOddChunk) {
        Put(body, "LIST");
        PutLe(body, 3, 4);
        Put(body, "abc");
        body.push_back(0);  // pad byte of an odd-sized chunk
    }
    Put(body, "fmt ");
    PutLe(body, 16, 4);
    PutLe(body, 1, 2);
    PutLe(body, channels, 2);
    PutLe(body, rate, 4);
    PutLe(body, rate * blockAlign, 4);
    PutLe(body, blockAlign, 2);
    PutLe(body, 16, 2);
    Put(body, "data");
    PutLe(body, frames * blockAlign, 4);
    body.resize(body.size() + frames * blockAlign, 0);
    Bytes file;
    Put(file, "RIFF");
    // The RIFF size counts what follows it, including the "WAVE" tag but not the 8 bytes of tag
    // and size before it.
    PutLe(file, body.size(), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Writes a page holding one packet in one segment. The segment length is a single byte, and 255
// would mean that the packet goes on, so packets must stay below 255 bytes; the largest here has
// 200. In type, 2 marks the first page of a stream and 4 the last.
void OggPage(Bytes& out, uint8_t type, uint64_t granule, uint32_t serial, const Bytes& packet) {
    Put(out, "OggS");
    out.push_back(0);
    out.push_back(type);
    PutLe(out, granule, 8);
    PutLe(out, serial, 4);
    PutLe(out, 0, 4);  // sequence
    PutLe(out, 0, 4);  // checksum (not checked when reading the length)
    out.push_back(1);
    out.push_back(static_cast<unsigned char>(packet.size()));
    out.insert(out.end(), packet.begin(), packet.end());
}

Bytes VorbisOgg(uint32_t rate, uint64_t samples) {
    Bytes id{1};
    Put(id, "vorbis");
    PutLe(id, 0, 4);
    id.push_back(2);
    PutLe(id, rate, 4);
    // The fields above take 16 bytes. Zeros fill the rest up to the 30 bytes of a Vorbis
    // identification header.
    id.resize(30, 0);
    Bytes file;
    OggPage(file, 2, 0, 77, id);
    // Half the final position, so a reader that stops at the first audio page reports too short a
    // length.
    OggPage(file, 0, samples / 2, 77, Bytes(200, 0));
    OggPage(file, 4, samples, 77, Bytes(10, 0));
    // A page of another stream after the end must not count.
    OggPage(file, 4, samples * 5, 99, Bytes(10, 0));
    return file;
}

// The granule includes the samples skipped at the start, so the length is (granule - preSkip) /
// 48000. For 96312 and 312 that is 96000 / 48000 = 2 s; dividing by the 44100 in the header would
// give a wrong length.
Bytes OpusOgg(uint16_t preSkip, uint64_t granule) {
    Bytes head;
    Put(head, "OpusHead");
    head.push_back(1);
    head.push_back(2);
    PutLe(head, preSkip, 2);
    PutLe(head, 44100, 4);  // the input rate is informational; granules count 48 kHz
    PutLe(head, 0, 3);
    Bytes file;
    OggPage(file, 2, 0, 5, head);
    OggPage(file, 4, granule, 5, Bytes(20, 0));
    return file;
}

TEST(AudioClipTest, ReadsNameAndLengthFromFileHeaders) {
    test::TempFolder dir;
    struct Case {
        std::string file;
        Bytes bytes;
        double seconds;
    };
    const std::vector<Case> cases = {
        {"tap.wav", Wav(44100, 2, 66150, false), 1.5},
        {"chunky.wav", Wav(22050, 1, 22050 * 2, true), 2.0},
        {"theme.ogg", VorbisOgg(44100, 44100 * 3), 3.0},
        {"voice.ogg", OpusOgg(312, 48000 * 2 + 312), 2.0},
    };
    for (const Case& c : cases) {
        test::WriteBytes(dir / c.file, c.bytes);
        std::string error;
        auto clip = AudioClip::Load(dir / c.file, &error);
        // Stops the test on failure, because the lines below dereference the clip.
        ASSERT_TRUE(clip) << c.file << ": " << error;
        EXPECT_EQ(clip->Name(), std::filesystem::path(c.file).stem().string());
        EXPECT_NEAR(clip->Duration(), c.seconds, 1e-9) << c.file;
        EXPECT_EQ(clip->Path(), dir / c.file);
    }
}

TEST(AudioClipTest, RefusesBrokenFilesWithTheFileNamed) {
    test::TempFolder dir;
    Bytes truncatedWav = Wav(44100, 2, 10, false);
    // The format data begins at byte 20, so 10 of its 16 bytes are left.
    truncatedWav.resize(30);  // cut inside the format chunk
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"text.wav", Bytes{'h', 'e', 'l', 'l', 'o', '!'}},
        {"cut.wav", truncatedWav},
        {"empty.ogg", Bytes{}},
        {"flac.ogg",
         [] {
             Bytes file;
             // The page itself is well formed; only the codec inside is neither Vorbis nor Opus,
             // so the refusal has to come from looking at the packet.
             OggPage(file, 2, 0, 1,
                     Bytes{0x7F, 'F', 'L', 'A', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
             return file;
         }()},
    };
    for (const auto& [name, bytes] : cases) {
        test::WriteBytes(dir / name, bytes);
        std::string error;
        EXPECT_FALSE(AudioClip::Load(dir / name, &error)) << name;
        // The message must contain the file name, so that a log entry shows which asset is broken.
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(AudioClip::Load(dir / "missing.wav", &error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos);
}

class RecordingAudioTest : public ::testing::Test {
protected:
    // Stands before audio because the player's clock reads it. Likewise audio stands before music,
    // which is a reference into it.
    double now = 0.0;
    RecordingAudio audio{[this] { return now; }};
    MusicPlayer& music = audio.Music();
    AudioClip song{"song", 10.0};
    AudioClip other{"other", 4.0};

    // Reduces the log to pairs of kind and time, so a whole sequence can be compared at once.
    std::vector<std::pair<AudioRecordKind, double>> Timeline() const {
        std::vector<std::pair<AudioRecordKind, double>> kinds;
        for (const auto& record : audio.RecordLog().Entries()) {
            kinds.emplace_back(record.Kind, record.GameTime);
        }
        return kinds;
    }
};

TEST_F(RecordingAudioTest, MusicEndsWhenItsLengthHasPassedInGameTimeNotCountingPauses) {
    music.Play(song);
    now = 4.0;
    EXPECT_TRUE(music.IsPlaying());
    music.Pause();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_TRUE(music.IsPaused());
    now = 500.0;   // time spent paused does not use up the clip
    music.Play();  // resumes rather than restarting
    // The clip has used 4 + 5.9 = 9.9 of its 10 seconds. At 506.0 it has used exactly 10, which
    // already counts as ended.
    now = 505.9;
    EXPECT_TRUE(music.IsPlaying());
    now = 506.0;
    EXPECT_FALSE(music.IsPlaying()) << "4 s before the pause + 6 s after it";
    EXPECT_FALSE(music.IsPaused());
    music.Pause();  // an ended clip cannot be paused
    music.Play();   // an ended clip starts over
    EXPECT_TRUE(music.IsPlaying());

    using K = AudioRecordKind;
    // There is no second pause entry, since pausing the ended clip did nothing, and the last entry
    // is a fresh start rather than a resume.
    const std::vector<std::pair<K, double>> expected = {
        {K::Music, 0.0}, {K::MusicPause, 4.0}, {K::MusicResume, 500.0}, {K::Music, 506.0}};
    EXPECT_EQ(Timeline(), expected);
}

TEST_F(RecordingAudioTest, SettingTheSameClipKeepsItAndAnotherClipStopsIt) {
    music.Play(song);
    now = 2.0;
    // A separate object with the same name and length counts as the same clip, so playback goes
    // on.
    music.SetClip(AudioClip{"song", 10.0});
    EXPECT_TRUE(music.IsPlaying());
    music.SetClip(other);
    EXPECT_FALSE(music.IsPlaying());
    ASSERT_NE(music.Clip(), nullptr);
    EXPECT_EQ(music.Clip()->Name(), "other");
    music.Play();
    // The other clip started at 2.0 and lasts 4 s, so it ended by itself at 6.0. That leaves no
    // stop entry, which is why only "song" is listed below.
    now = 6.5;
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(audio.RecordLog().ClipNames(AudioRecordKind::Music),
              (std::vector<std::string>{"song", "other"}));
    EXPECT_EQ(audio.RecordLog().ClipNames(AudioRecordKind::MusicStop),
              (std::vector<std::string>{"song"}));
}

TEST_F(RecordingAudioTest, VolumeZeroStillPlaysAndEffectsOverlap) {
    // Volumes outside 0 to 1 are clamped to the nearer end.
    music.SetVolume(-3.0f);
    EXPECT_EQ(music.Volume(), 0.0f);
    music.SetVolume(7.0f);
    EXPECT_EQ(music.Volume(), 1.0f);
    music.SetVolume(0.0f);
    music.Play(song);
    EXPECT_TRUE(music.IsPlaying());

    now = 1.25;
    audio.Effects().PlayOneShot(AudioClip{"button", 0.2});
    audio.Effects().PlayOneShot(AudioClip{"dialog", 0.5}, 0.5f);
    const auto& entries = audio.RecordLog().Entries();
    ASSERT_EQ(entries.size(), 3u);
    // The music was started at volume 0 and is still recorded, so silent playback stays visible in
    // the log.
    EXPECT_EQ(entries[0].Volume, 0.0f);
    EXPECT_EQ(entries[1].ClipName, "button");
    EXPECT_EQ(entries[2].ClipName, "dialog");
    EXPECT_EQ(entries[2].GameTime, 1.25);
    EXPECT_EQ(entries[2].Volume, 0.5f);
    EXPECT_TRUE(music.IsPlaying()) << "effects leave the music alone";
}

TEST_F(RecordingAudioTest, PlayWithoutAClipDoesNothing) {
    music.Play();
    music.Resume();
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    // Calls without a clip must leave no entries either, or they would show up in a compared
    // timeline.
    EXPECT_TRUE(audio.RecordLog().Entries().empty());
}

}  // namespace
}  // namespace lp
