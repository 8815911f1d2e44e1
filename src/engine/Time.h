#pragma once

namespace vx {

// The world's clock. Headless, the unscaled frame time is exactly 1 / fps.
struct Time {
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    double time = 0;           // game time, grows by deltaTime
    double unscaledTime = 0;   // grows by the unscaled frame time
    double realTime = 0;       // wall-clock seconds since start (the front end sets it)
    float deltaTime = 0;       // min(unscaled, 1/3 s) * timeScale; the fixed step inside physics steps
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    double fixedAccumulator = 0;
    long frameCount = 0;
    bool inPhysicsStep = false;

    static constexpr int kMaxPhysicsStepsPerFrame = 8;
};

}  // namespace vx
