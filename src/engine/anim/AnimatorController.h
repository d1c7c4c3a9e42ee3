#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"

namespace gh {

// The state machine an Animator runs: layers of named states and the transitions between them.
// A state plays like a clip (a length in seconds, looping or not, its own speed). A transition fires
// on a trigger, once its source state reaches an exit time, or both; transitions without a source
// fire from any state of the layer and need a trigger. Its duration is a fraction of the source
// state's length. Loaded from its JSON file (docs/formats.md); read-only once made, so one
// controller can drive many animators.
class AnimatorController : public Object {
    GH_OBJECT(AnimatorController, Object)
public:
    static constexpr const char* kFormat = "gamehost.controller/1";

    struct State {
        std::string name;
        int32_t nameHash = 0;      // of the name
        int32_t fullPathHash = 0;  // of "<layer name>.<state name>"
        float length = 1;          // seconds
        bool loop = false;
        float speed = 1;
    };
    struct Transition {
        int from = -1;  // state index; -1: any state
        int to = 0;
        std::string trigger;  // empty: none
        bool hasExitTime = false;
        float exitTime = 0;  // normalized time of the source state
        float duration = 0;  // fraction of the source state's length
    };
    struct Layer {
        std::string name;
        std::vector<State> states;
        int defaultState = 0;
        std::vector<Transition> transitions;  // in the order they are tried
    };

    // Null (with `error`) for bad JSON, another format or a machine that breaks the rules above.
    static AnimatorController* FromJson(std::string_view bytes, std::string name,
                                        std::string* error = nullptr);

    const std::vector<Layer>& layers() const { return m_layers; }
    int layerCount() const { return static_cast<int>(m_layers.size()); }
    // The index of the state whose name or full path has this hash, or -1 (also for a bad layer).
    int FindState(int layer, int32_t hash) const;

private:
    std::vector<Layer> m_layers;
};

}  // namespace gh
