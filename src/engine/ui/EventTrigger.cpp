/*
 * Forwards the UI events that reach an object to the callbacks configured in its trigger list.
 * Each handler override passes its own event kind to Execute, which walks the list in order and
 * invokes the entries of that kind. A subclass that overrides a handler without calling the
 * version here therefore keeps the configured entries of that kind from running.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/ui/AxisEventData.h"
#include "engine/ui/PointerEventData.h"

namespace gh {

void EventTrigger::Execute(EventTriggerType id, BaseEventData& e) {
    // By index and on a copy of the event: a callback may edit the list.
    for (size_t i = 0; i < triggers.size(); ++i) {
        // The size is read anew on each pass, so a matching entry that a callback appends still
        // runs for the same event.
        if (triggers[i].eventID != id) continue;
        TriggerEvent callback = triggers[i].callback;
        callback.Invoke(e);
    }
}

// Callbacks are typed on the base event, so a listener has to cast to reach members of
// PointerEventData or AxisEventData.
void EventTrigger::OnPointerEnter(PointerEventData& e) {
    Execute(EventTriggerType::PointerEnter, e);
}
void EventTrigger::OnPointerExit(PointerEventData& e) {
    Execute(EventTriggerType::PointerExit, e);
}
void EventTrigger::OnPointerDown(PointerEventData& e) {
    Execute(EventTriggerType::PointerDown, e);
}
void EventTrigger::OnPointerUp(PointerEventData& e) {
    Execute(EventTriggerType::PointerUp, e);
}
void EventTrigger::OnPointerClick(PointerEventData& e) {
    Execute(EventTriggerType::PointerClick, e);
}
void EventTrigger::OnInitializePotentialDrag(PointerEventData& e) {
    Execute(EventTriggerType::InitializePotentialDrag, e);
}
void EventTrigger::OnBeginDrag(PointerEventData& e) {
    Execute(EventTriggerType::BeginDrag, e);
}
void EventTrigger::OnDrag(PointerEventData& e) {
    Execute(EventTriggerType::Drag, e);
}
void EventTrigger::OnEndDrag(PointerEventData& e) {
    Execute(EventTriggerType::EndDrag, e);
}
void EventTrigger::OnDrop(PointerEventData& e) {
    Execute(EventTriggerType::Drop, e);
}
void EventTrigger::OnScroll(PointerEventData& e) {
    Execute(EventTriggerType::Scroll, e);
}
void EventTrigger::OnUpdateSelected(BaseEventData& e) {
    Execute(EventTriggerType::UpdateSelected, e);
}
void EventTrigger::OnSelect(BaseEventData& e) {
    Execute(EventTriggerType::Select, e);
}
void EventTrigger::OnDeselect(BaseEventData& e) {
    Execute(EventTriggerType::Deselect, e);
}
void EventTrigger::OnMove(AxisEventData& e) {
    Execute(EventTriggerType::Move, e);
}
void EventTrigger::OnSubmit(BaseEventData& e) {
    Execute(EventTriggerType::Submit, e);
}
void EventTrigger::OnCancel(BaseEventData& e) {
    Execute(EventTriggerType::Cancel, e);
}

}  // namespace gh
