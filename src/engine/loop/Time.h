#pragma once
#include <cstdint>

namespace gh {

// Frame time, as the player advances it. Scaled time stops while timeScale is 0; unscaled and real time
// do not. With a fixed frame time (the player's --dt) all three advance by exactly dt per frame.
class Time {
public:
    static constexpr double kMinFixedDeltaTime = 0.0001;
    // Scaled seconds since the start; inside a fixed step, the fixed time.
    static float time() { return static_cast<float>(s_inFixedStep ? s_fixedTime : s_time); }
    static double TimeAsDouble() { return s_inFixedStep ? s_fixedTime : s_time; }
    // Scaled frame time; inside a fixed step, the fixed step length.
    static float deltaTime() { return s_inFixedStep ? static_cast<float>(s_fixedDeltaTime) : s_deltaTime; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float unscaledTime() { return static_cast<float>(s_unscaledTime); }
    static double UnscaledTimeAsDouble() { return s_unscaledTime; }
    static float realtimeSinceStartup() { return static_cast<float>(s_realtime); }
    static double RealtimeAsDouble() { return s_realtime; }
    static float fixedDeltaTime() { return static_cast<float>(s_fixedDeltaTime); }
    // The fixed step length: a positive, finite number of seconds, at least kMinFixedDeltaTime (a
    // smaller one is raised to it). Anything else throws std::invalid_argument and changes nothing.
    static void SetFixedDeltaTime(float v);
    static float fixedTime() { return static_cast<float>(s_fixedTime); }
    // The most scaled time the fixed steps of one frame catch up on; the rest of a longer frame is
    // skipped by the fixed clock, so no frame runs an unbounded number of fixed steps. A positive,
    // finite number of seconds (otherwise std::invalid_argument).
    static float maximumDeltaTime() { return static_cast<float>(s_maximumDeltaTime); }
    static void SetMaximumDeltaTime(float v);
    static float timeScale() { return s_timeScale; }
    // A finite number of 0 or more; NaN, infinities and negative values throw std::invalid_argument
    // and leave the scale as it was.
    static void SetTimeScale(float v);
    // Number of the current frame: 0 during the first frame, +1 at the end of each frame.
    static int64_t frameCount() { return s_frameCount; }
    static bool inFixedTimeStep() { return s_inFixedStep; }

    // Driven by the player.
    static void BeginFrame(double dt, double realDt);
    static bool NextFixedStep();  // true while a fixed step is due; enters it
    static void EndFixedSteps();
    static void EndFrame() { ++s_frameCount; }
    static void Reset();

private:
    static inline double s_time = 0, s_unscaledTime = 0, s_realtime = 0, s_fixedTime = 0;
    static constexpr double kDefaultMaximumDeltaTime = 1.0 / 3.0;
    static inline double s_fixedDeltaTime = 0.02;
    static inline double s_maximumDeltaTime = kDefaultMaximumDeltaTime;
    static inline double s_fixedBudget = 0;  // scaled time the fixed steps of this frame may still cover
    static inline float s_deltaTime = 0, s_unscaledDeltaTime = 0, s_timeScale = 1;
    static inline int64_t s_frameCount = 0;
    static inline bool s_inFixedStep = false;
};

}  // namespace gh
