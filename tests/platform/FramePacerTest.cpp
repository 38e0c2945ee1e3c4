// The window loop's pauses: paced by vsync or by sleeping, never both, and an idle loop waits
// for events until its next timer or ambient frame.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/FramePacer.h"

namespace lp::test {
namespace {

constexpr double Never = std::numeric_limits<double>::infinity();
constexpr double Frame60 = FramePacer::FrameSeconds;

TEST(FramePacer, PausesAfterAFrame) {
    struct Case {
        std::string what;
        bool drew;
        bool vsync;
        double spent;
        double toWork;
        double toAmbient;
        double pause;
        bool untilEvent;
    };
    const Case cases[] = {
        {"busy, drawn, present waited for vsync", true, true, 0.004, 0.0, Never, 0.0, false},
        {"busy, drawn, no vsync: sleeps out the frame", true, false, 0.004, 0.0, Never,
         Frame60 - 0.004, false},
        {"busy, not drawn: sleeps out the frame", false, true, 0.001, 0.0, Never, Frame60 - 0.001,
         false},
        {"busy, the frame took longer than a frame", true, false, 0.030, 0.0, Never, 0.0, false},
        {"idle: waits for events up to the idle wake", false, true, 0.001, Never, Never,
         FramePacer::IdleWakeSeconds - 0.001, true},
        {"idle: waits for the next timer", false, false, 0.001, 0.05, Never, 0.049, true},
        {"idle: waits for the ambient frame", true, true, 0.002, Never, 0.033, 0.031, true},
        {"idle: the timer before the ambient frame", false, true, 0.002, 0.02, 0.033, 0.018, true},
        {"idle: what is due within a frame sleeps out the frame", false, true, 0.002, 0.01, Never,
         Frame60 - 0.002, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePacer pacer;
        FramePacer::Frame frame;
        frame.start = 10.0;
        frame.end = 10.0 + c.spent;
        frame.drew = c.drew;
        frame.presentWaitsForVsync = c.vsync;
        frame.secondsToNextWork = c.toWork;
        frame.secondsToAmbient = c.toAmbient;
        const FramePacer::Pause pause = pacer.After(frame);
        EXPECT_NEAR(pause.seconds, c.pause, 1e-9);
        EXPECT_EQ(pause.untilEvent, c.untilEvent);
    }
}

// Busy drawn frames whose present claims vsync, `interval` seconds apart.
FramePacer::Pause RunBusyFrames(FramePacer& pacer, int count, double interval) {
    FramePacer::Pause pause;
    static double clock = 0.0;
    for (int i = 0; i < count; ++i) {
        FramePacer::Frame frame;
        frame.start = clock;
        frame.end = clock + interval * 0.5;
        frame.drew = true;
        frame.presentWaitsForVsync = true;
        pause = pacer.After(frame);
        clock += interval + pause.seconds;
    }
    return pause;
}

TEST(FramePacer, PresentsThatDoNotWaitForTheDisplayAreNoLongerTrusted) {
    const double refresh = 1.0 / 144.0;
    FramePacer pacer(refresh);
    // A 144 Hz display's own pace, and a late frame now and then, keep vsync trusted.
    RunBusyFrames(pacer, 50, refresh);
    RunBusyFrames(pacer, 5, refresh * 0.2);
    RunBusyFrames(pacer, 1, refresh);
    RunBusyFrames(pacer, 5, refresh * 0.2);
    EXPECT_TRUE(pacer.TrustsVsync());
    // Presents coming back at once, again and again: the loop sleeps instead.
    RunBusyFrames(pacer, 10, 0.001);
    EXPECT_FALSE(pacer.TrustsVsync());
    const FramePacer::Pause pause = RunBusyFrames(pacer, 1, 0.001);
    EXPECT_NEAR(pause.seconds, Frame60 - 0.0005, 1e-9);
    EXPECT_FALSE(pause.untilEvent);
}

}  // namespace
}  // namespace lp::test
