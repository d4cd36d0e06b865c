// The device's vibration motor: a short buzz on a merge, a purchase, a win. The default does
// nothing (a desktop has none); the browser's is navigator.vibrate, and a phone's app is one
// more implementation.
#pragma once

namespace engine {

class IHaptics {
public:
    virtual ~IHaptics() = default;
    // A buzz of about `milliseconds`, where the device can; nothing where it cannot.
    virtual void Vibrate(int milliseconds) { (void)milliseconds; }
};

}  // namespace engine
