#include "engine/loop/Time.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace gh {

namespace {

void CheckFinite(float v, const char* name, bool allowZero) {
    if (!std::isfinite(v) || v < 0 || (!allowZero && v == 0))
        throw std::invalid_argument(std::string("Time.") + name + " must be a finite number " +
                                    (allowZero ? "of 0 or more" : "above 0") + ", not " + std::to_string(v));
}

}  // namespace

void Time::SetFixedDeltaTime(float v) {
    CheckFinite(v, "fixedDeltaTime", false);
    s_fixedDeltaTime = std::max<double>(v, kMinFixedDeltaTime);
}

void Time::SetMaximumDeltaTime(float v) {
    CheckFinite(v, "maximumDeltaTime", false);
    s_maximumDeltaTime = v;
}

void Time::SetTimeScale(float v) {
    CheckFinite(v, "timeScale", true);
    s_timeScale = v;
}

void Time::BeginFrame(double dt, double realDt) {
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    if (!(realDt >= 0) || !std::isfinite(realDt)) realDt = 0;
    s_unscaledDeltaTime = static_cast<float>(dt);
    s_deltaTime = static_cast<float>(dt * s_timeScale);
    s_unscaledTime += dt;
    s_time += dt * s_timeScale;
    s_realtime += realDt;
    s_fixedBudget = s_maximumDeltaTime;
}

bool Time::NextFixedStep() {
    // A step is due while the fixed clock lags the scaled clock by a whole step (with a little slack
    // for rounding, so 5 frames of 0.1 s give 25 steps of 0.02 s).
    // Past the frame's budget the fixed clock drops what it lags behind, whole steps kept aligned.
    if (s_fixedTime + s_fixedDeltaTime <= s_time + 1e-7) {
        if (s_fixedBudget + 1e-7 < s_fixedDeltaTime) {
            const double behind = std::floor((s_time + 1e-7 - s_fixedTime) / s_fixedDeltaTime);
            s_fixedTime += behind * s_fixedDeltaTime;
            s_inFixedStep = false;
            return false;
        }
        s_fixedBudget -= s_fixedDeltaTime;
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
    s_maximumDeltaTime = kDefaultMaximumDeltaTime;
    s_fixedBudget = 0;
    s_timeScale = 1;
    s_frameCount = 0;
    s_inFixedStep = false;
}

}  // namespace gh
