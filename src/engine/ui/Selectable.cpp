/*
 * Keeps pointer and selection flags up to date from events and turns them into one tint for the
 * target graphic. Each handler changes its flag first and then calls UpdateVisualState, which
 * derives the state anew from all flags. Selection itself belongs to the event system;
 * m_hasSelection follows it through OnSelect and OnDeselect.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"

namespace gh {

void Selectable::Awake() {
    // A target set beforehand wins; otherwise the object's own graphic is used.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool v) {
    if (m_interactable == v) return;
    m_interactable = v;
    // A control that is switched off gives up the selection, but only if it holds it, so another
    // object's selection stays.
    if (!v && EventSystem::current().currentSelectedGameObject() == gameObject())
        EventSystem::current().SetSelectedGameObject(nullptr);
    UpdateVisualState();
}

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::AllowsInteraction(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: a pressed control that is also selected and hovered shows as
    // Pressed, and Disabled hides everything else.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (m_pointerDown) return SelectionState::Pressed;
    if (m_hasSelection) return SelectionState::Selected;
    if (m_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisualState() {
    if (transition != Transition::ColorTint || !targetGraphic) return;
    Color c = normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = normalColor;
            break;
        case SelectionState::Highlighted:
            c = highlightedColor;
            break;
        case SelectionState::Pressed:
            c = pressedColor;
            break;
        case SelectionState::Selected:
            c = selectedColor;
            break;
        case SelectionState::Disabled:
            c = disabledColor;
            break;
    }
    // Duration 0 applies the tint at once.
    targetGraphic->CrossFadeColor(c * colorMultiplier, 0, true, true);
}

void Selectable::Select() {
    if (IsActive() && IsInteractable()) EventSystem::current().SetSelectedGameObject(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    if (IsInteractable()) EventSystem::current().SetSelectedGameObject(gameObject(), e);
    // Set even when interaction is blocked; the state then still reads Disabled.
    m_pointerDown = true;
    UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    m_pointerDown = false;
    UpdateVisualState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
    UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
    UpdateVisualState();
}

void Selectable::OnSelect(BaseEventData&) {
    m_hasSelection = true;
    UpdateVisualState();
}

void Selectable::OnDeselect(BaseEventData&) {
    m_hasSelection = false;
    UpdateVisualState();
}

void Selectable::OnDisable() {
    // Forgets the pointer and selection, so the next enable starts from a neutral state. The
    // interactable flag is kept.
    m_pointerInside = m_pointerDown = m_hasSelection = false;
    UpdateVisualState();
}

}  // namespace gh
