// Keeps the window's frames no closer together than the display's frame interval, by the clock:
// a swap that waits for the display already does so, but some drivers (software GL, a virtual
// display, a compositor's setting) return at once, and the loop would spin a core on frames
// nobody sees. A frame that comes late starts at once and the next one is timed from it, so a
// slow frame is never followed by a burst of quick ones.
//
//   FramePacer pacer;
//   Sleep(pacer.Wait(clock(), displayInterval));   // before each frame
#pragma once

namespace app {

class FramePacer {
public:
    // The seconds to wait before the frame asked for at `now` (seconds) may start; that frame
    // then counts as started.
    double Wait(double now, double interval);

private:
    double last_ = 0;
    bool started_ = false;
};

}  // namespace app
