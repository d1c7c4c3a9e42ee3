/*
 * Flips an on/off state and keeps it in step with an optional group. Clicks and submits go through
 * InternalToggle to Set, which stores the state, lets the group react, updates the graphic and
 * then calls listeners. A toggle is registered with its group while active, so SetGroup, OnEnable
 * and OnDisable share that bookkeeping.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

namespace gh {

void Toggle::SetGroup(ToggleGroup* g) {
    if (m_group == g) return;
    if (m_group) m_group->UnregisterToggle(this);
    m_group = g;
    if (g && IsActive()) {
        g->RegisterToggle(this);
        if (m_isOn) g->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool sendCallback) {
    if (m_isOn == value) return;
    // Must be stored before the group is told: the toggles it turns off call AnyTogglesOn from
    // their own Set, and would switch back on if this one did not yet count as on.
    m_isOn = value;
    if (m_group && IsActive()) {
        // A group that may not be empty keeps its last toggle on.
        if (m_isOn || (!m_group->AnyTogglesOn() && !m_group->allowSwitchOff)) {
            m_isOn = true;
            m_group->NotifyToggleOn(this, sendCallback);
        }
    }
    PlayEffect();
    if (sendCallback) m_onValueChanged.Invoke(m_isOn);
}

void Toggle::PlayEffect() {
    if (graphic) graphic->CrossFadeAlpha(m_isOn ? 1.0f : 0.0f, 0, true);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) {
    InternalToggle();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (m_group) {
        m_group->RegisterToggle(this);
        if (m_isOn) m_group->NotifyToggleOn(this, false);
    }
    PlayEffect();
}

void Toggle::OnDisable() {
    if (m_group) m_group->UnregisterToggle(this);
    Selectable::OnDisable();
}

}  // namespace gh
