#pragma once
#include <string>

namespace gh {

// Scenes are built-in resources "scenes/<name>.json". Loading one destroys the root objects not kept
// across loads, then builds the new scene. Asked for during a frame, the load happens at that frame's
// end (after end-of-frame waits); outside a frame it happens at once.
class SceneManager {
public:
    static bool LoadScene(const std::string& name);
    static const std::string& ActiveSceneName() { return s_active; }
    // The player's end-of-frame step.
    static void ProcessPending();
    static void Reset() {
        s_active.clear();
        s_pending.clear();
    }

private:
    static bool LoadNow(const std::string& name);
    static inline std::string s_active, s_pending;
};

}  // namespace gh
