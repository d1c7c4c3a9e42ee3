#pragma once
#include <vector>

#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless `allowSwitchOff`).
class ToggleGroup : public Behaviour {
    GH_OBJECT(ToggleGroup, Behaviour)
public:
    bool allowSwitchOff = false;
    template <class B>
    static void Reflect(B& t) {
        t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    }

    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    // Turns the others off (each telling its listeners).
    void NotifyToggleOn(Toggle* t, bool sendCallback = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // With switching off refused and none on, turns the first one on.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

private:
    std::vector<Ref<Toggle>> m_toggles;
};

}  // namespace gh
