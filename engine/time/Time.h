// The game clock, advanced once per frame by the engine. Time is kept in double so that long
// sessions of 1/60 s frames do not drift; the game reads it as float.
#pragma once

namespace engine {

struct GameClock {
    static constexpr double kFixedStep = 0.02;
    static constexpr double kMaxFrame = 1.0 / 3.0;

    double time = 0;          // scaled game time at the start of this frame
    double unscaledTime = 0;  // real seconds fed to the engine
    double fixedTime = 0;     // game time of the last fixed step
    float deltaTime = 0;      // scaled length of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    long long frameCount = 0;
    bool inFixedStep = false;
};

// Static view of the engine's clock, in the names the game uses.
struct Time {
    static float time();
    static double timeAsDouble();
    static float deltaTime();  // the fixed step inside FixedUpdate
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return static_cast<float>(GameClock::kFixedStep); }
    static float timeScale();
    static void SetTimeScale(float scale);
    static long long frameCount();
    static float realtimeSinceStartup();
};

}  // namespace engine
