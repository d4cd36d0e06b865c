/*
 * Serves every query from the one GameClock owned by the engine, looked up afresh on each call, so
 * nothing is cached here and the engine must exist first. The clock's doubles are narrowed to
 * float only on return.
 */
#include "engine/time/Time.h"

#include "engine/core/Engine.h"

namespace engine {

static GameClock& Clock() {
    return Engine::Get().clock();
}

float Time::time() {
    return static_cast<float>(Clock().time);
}
double Time::timeAsDouble() {
    return Clock().time;
}
float Time::deltaTime() {
    const GameClock& c = Clock();
    // Inside a fixed step this yields 0.02 whatever the frame took; elsewhere it is the scaled
    // frame length.
    return c.inFixedStep ? static_cast<float>(GameClock::kFixedStep) : c.deltaTime;
}
float Time::unscaledDeltaTime() {
    return Clock().unscaledDeltaTime;
}
float Time::timeScale() {
    return Clock().timeScale;
}
void Time::SetTimeScale(float scale) {
    Clock().timeScale = scale < 0 ? 0 : scale;
}
long long Time::frameCount() {
    return Clock().frameCount;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Clock().unscaledTime);
}

}  // namespace engine
