/*
 * Keeps the list of member toggles and switches the others off when one goes on. Each switch runs
 * through the toggle's own Set, which calls back into this group.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace gh {

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (const Ref<Toggle>& r : m_toggles)
        if (r == t) return;
    m_toggles.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also sweeps out refs that have become empty.
    std::erase_if(m_toggles, [t](const Ref<Toggle>& r) { return !r || r == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* t, bool sendCallback) {
    // Iterates over a copy because listeners may register or unregister toggles during the loop.
    std::vector<Ref<Toggle>> copy = m_toggles;
    for (const Ref<Toggle>& r : copy) {
        if (!r || r == t) continue;
        if (sendCallback)
            r->SetIsOn(false);
        else
            r->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(m_toggles.begin(), m_toggles.end(),
                       [](const Ref<Toggle>& r) { return r && r->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& r : m_toggles)
        if (r && r->isOn()) out.push_back(r.Get());
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Without this the last toggle on would find no other on and switch itself back. The old
    // setting is restored after the loop.
    allowSwitchOff = true;
    std::vector<Ref<Toggle>> copy = m_toggles;
    for (const Ref<Toggle>& r : copy)
        if (r) sendCallback ? r->SetIsOn(false) : r->SetIsOnWithoutNotify(false);
    allowSwitchOff = old;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || AnyTogglesOn()) return;
    for (const Ref<Toggle>& r : m_toggles)
        if (r) {
            // Takes the first live toggle in registration order and notifies its listeners.
            r->SetIsOn(true);
            return;
        }
}

}  // namespace gh
