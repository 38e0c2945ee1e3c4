// The window's audio opens on a worker: music asked for meanwhile sounds on the device once it
// is open, and without a device it goes on in the recording backend.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/sdl/SdlAudio.h"

namespace lp {
namespace {

TEST(OpeningAudio, MusicAskedForWhileOpeningGoesOverToTheDeviceOrTheRecording) {
    const auto music = AudioClip::Load(LETTERPATH_SOURCE_DIR "/content/sounds/Music1.ogg");
    ASSERT_TRUE(music);
    // SDL's silent driver stands in for a sound card; a driver that does not exist for none.
    for (const auto& [driver, backend] :
         {std::pair{"dummy", "sdl"}, std::pair{"no-such-driver", "recording"}}) {
        SCOPED_TRACE(driver);
        ASSERT_EQ(setenv("SDL_AUDIODRIVER", driver, 1), 0);
        const std::unique_ptr<AudioSystem> audio = OpenSdlAudio([] { return 0.0; });
        audio->Music().SetVolume(0.25f);
        audio->Music().Play(*music);
        audio->Effects().PlayOneShot(*music);  // dropped while opening, else played
        EXPECT_TRUE(audio->Music().IsPlaying());
        EXPECT_EQ(audio->BackendName(), backend);  // waits for the device
        MusicPlayer& player = audio->Music();
        ASSERT_NE(player.Clip(), nullptr);
        EXPECT_EQ(*player.Clip(), *music);
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_FLOAT_EQ(player.Volume(), 0.25f);
        player.Pause();
        EXPECT_TRUE(player.IsPaused());
    }
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace lp
