/*
 * Funnels left clicks and submits into Press, which checks that the button is active and
 * interactable before raising onClick.
 */
#include "engine/ui/Button.h"

#include "engine/ui/PointerEventData.h"

namespace gh {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    m_onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
}

}  // namespace gh
