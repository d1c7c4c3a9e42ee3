/*
 * Hands out wait descriptions, shared while Enabled is true and fresh on each request otherwise;
 * waits in seconds join the cache on first request and stay until it is cleared.
 */
#include "core/Yielders.h"

#include <cmath>

namespace gh {

std::shared_ptr<WaitForEndOfFrame> Yielders::EndOfFrame() {
    return Enabled ? _endOfFrame : std::make_shared<WaitForEndOfFrame>();
}

std::shared_ptr<WaitForFixedUpdate> Yielders::FixedUpdate() {
    return Enabled ? _fixedUpdate : std::make_shared<WaitForFixedUpdate>();
}

std::shared_ptr<WaitForSeconds> Yielders::GetWaitForSeconds(float seconds) {
    if (!Enabled) return std::make_shared<WaitForSeconds>(seconds);
    for (auto& [key, wait] : _waitForSecondsYielders)
        if (std::fabs(key - seconds) <= 1e-5f) return wait;
    // No cached key was close enough: after 0.5, a request for 0.6 lands here.
    auto wait = std::make_shared<WaitForSeconds>(seconds);
    _waitForSecondsYielders.emplace_back(seconds, wait);
    return wait;
}

void Yielders::ClearWaitForSeconds() {
    _waitForSecondsYielders.clear();
}

}  // namespace gh
