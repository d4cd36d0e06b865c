#include "app/FramePacer.h"

namespace app {

double FramePacer::Wait(double now, double interval) {
    double due = last_ + interval;
    // Late, first, or a clock that went back: this frame starts now.
    if (!started_ || now >= due || due - now > interval) {
        started_ = true;
        last_ = now;
        return 0;
    }
    last_ = due;
    return due - now;
}

}  // namespace app
