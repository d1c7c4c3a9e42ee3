#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/loop/YieldInstruction.h"

namespace gh {

// Cache of wait descriptions shared by the host's and the scripts' routines. A wait description holds
// no state while awaited, so one instance serves any number of routines at once.
class Yielders {
public:
    // When false every request returns a fresh wait description.
    static inline bool Enabled = true;

    static std::shared_ptr<WaitForEndOfFrame> EndOfFrame();
    static std::shared_ptr<WaitForFixedUpdate> FixedUpdate();
    // A wait of `seconds` of scaled time; requests within 1e-5 of a cached value share it.
    static std::shared_ptr<WaitForSeconds> GetWaitForSeconds(float seconds);
    static void ClearWaitForSeconds();
    static size_t CachedSecondsCount() { return _waitForSecondsYielders.size(); }

private:
    static inline std::shared_ptr<WaitForEndOfFrame> _endOfFrame = std::make_shared<WaitForEndOfFrame>();
    static inline std::shared_ptr<WaitForFixedUpdate> _fixedUpdate = std::make_shared<WaitForFixedUpdate>();
    // Every key compares with every request (all keys share one bucket): a game uses few wait lengths.
    static inline std::vector<std::pair<float, std::shared_ptr<WaitForSeconds>>> _waitForSecondsYielders =
        [] {
            std::vector<std::pair<float, std::shared_ptr<WaitForSeconds>>> v;
            v.reserve(100);
            return v;
        }();
};

}  // namespace gh
