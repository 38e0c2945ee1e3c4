#pragma once

namespace lp {

// How long the window's loop pauses after a frame, and how. Times are seconds on one steady
// clock. A frame with work every frame (a tween, a drag, a routine waiting a frame) is paced by
// the present when it waits for the display's refresh, else by sleeping until a 60-a-second
// deadline; never by both. Otherwise the loop waits for an event until the next timer falls due
// or the ambient components are due to be drawn again (see Engine::SecondsToAmbientFrame).
class FramePacer {
public:
    struct Frame {
        double start = 0.0;  // when the frame began (before its events were read)
        double end = 0.0;    // when it was done (after its present, if it drew)
        bool drew = false;
        bool presentWaitsForVsync = false;  // what the backend says of its presents
        // Engine::SecondsToNextWork and Engine::SecondsToAmbientFrame, both from the start.
        double secondsToNextWork = 0.0;
        double secondsToAmbient = 0.0;
    };
    struct Pause {
        double seconds = 0.0;
        bool untilEvent = false;  // an event may end it early (else a plain sleep)
    };

    // A frame lasts at least this, however it is paced.
    static constexpr double FrameSeconds = 1.0 / 60.0;
    // An idle loop still runs a frame this often (the music's next track, a countdown).
    static constexpr double IdleWakeSeconds = 0.1;

    // refreshSeconds: the display's refresh period, used to check that vsync really paces.
    explicit FramePacer(double refreshSeconds = FrameSeconds);

    Pause After(const Frame& frame);

    // False once drawn frames have come back to back much faster than the display refreshes:
    // the present does not wait (a virtual display, vsync turned off by the driver), and the
    // loop sleeps instead from then on.
    bool TrustsVsync() const { return trustsVsync; }

private:
    double refreshSeconds;
    bool trustsVsync = true;
    int quickPresents = 0;
    bool lastWasPacedByVsync = false;
    double lastStart = 0.0;
};

}  // namespace lp
