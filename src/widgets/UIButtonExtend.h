#pragma once
#include "engine/ui/Button.h"

namespace gh {

// A button that also raises onLongPress once a press has lasted m_LongPressTime seconds of real time
// (unaffected by the time scale); the click that ends a long press is swallowed, the next one is
// normal again. At most one long press is raised per press. A press released without a click (away
// from the button) ends there: it raises no long press later and leaves the next press a fresh one.
class UIButtonExtend : public Button {
    GH_OBJECT(UIButtonExtend, Button)
public:
    template <class B>
    static void Reflect(B& t) {
        // The time is the template's; scripts hold the event through a member of their own (onLongPress).
        t.Field("m_OnLongPress", &UIButtonExtend::m_OnLongPress)
            .Field("m_LongPressTime", &UIButtonExtend::m_LongPressTime, FieldAccess::TemplatesOnly);
    }

    ButtonClickedEvent& onLongPress() { return m_OnLongPress; }
    void SetOnLongPress(ButtonClickedEvent e) { m_OnLongPress = std::move(e); }
    float longPressTime() const { return m_LongPressTime; }
    void SetLongPressTime(float seconds) { m_LongPressTime = seconds; }

    // The button's own pointer-down handling, then (active and interactable) the press time.
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    // A normal click, unless a long press was raised since the last click.
    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void Update() override;

    // Real time of the pending press; 0: none.
    float m_firstPressTimeForPress = 0;
    // Long presses raised since the last click.
    int m_pressCount = 0;

private:
    ButtonClickedEvent m_OnLongPress;
    float m_LongPressTime = 0.4f;
};

}  // namespace gh
