#include "engine/loop/Time.h"

namespace gh {

void Time::BeginFrame(double dt, double realDt) {
    if (dt < 0) dt = 0;
    s_unscaledDeltaTime = static_cast<float>(dt);
    s_deltaTime = static_cast<float>(dt * s_timeScale);
    s_unscaledTime += dt;
    s_time += dt * s_timeScale;
    s_realtime += realDt;
}

bool Time::NextFixedStep() {
    // A step is due while the fixed clock lags the scaled clock by a whole step (with a little slack
    // for rounding, so 5 frames of 0.1 s give 25 steps of 0.02 s).
    if (s_fixedTime + s_fixedDeltaTime <= s_time + 1e-7) {
        s_fixedTime += s_fixedDeltaTime;
        s_inFixedStep = true;
        return true;
    }
    s_inFixedStep = false;
    return false;
}

void Time::EndFixedSteps() {
    s_inFixedStep = false;
}

void Time::Reset() {
    s_time = s_unscaledTime = s_realtime = s_fixedTime = 0;
    s_deltaTime = s_unscaledDeltaTime = 0;
    s_fixedDeltaTime = 0.02;
    s_timeScale = 1;
    s_frameCount = 0;
    s_inFixedStep = false;
}

}  // namespace gh
