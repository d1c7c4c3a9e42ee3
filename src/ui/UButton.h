#pragma once
#include "engine/ui/Button.h"

namespace gh {

// A button that ignores presses and submits coming faster than its cool-down: an event is dropped
// while less than `ClickCD` seconds of real time (unaffected by the time scale) have passed since the
// last accepted one. Presses and submits share the one time stamp, which moves only on accepted
// events. The first event after creation is always accepted. Click handlers registered on a view work
// on it like on any button, behind the cool-down.
class UButton : public Button {
    GH_OBJECT(UButton, Button)
public:
    // The cool-down in seconds, set in the template.
    float ClickCD = 0.5f;

    template <class B>
    static void Reflect(B& t) {
        t.Field("ClickCD", &UButton::ClickCD);
    }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

    // Real time of the last accepted press or submit (0 before the first).
    float lastClickTime() const { return m_lastClickTime; }

private:
    // Whether the cool-down lets this event through; an accepted one moves the time stamp.
    bool Accept();

    float m_lastClickTime = 0;
    bool m_clicked = false;
};

}  // namespace gh
