/*
 * Routes each overridden UI event to the callback field of its kind through Raise. Get finds or
 * adds the component, so repeated calls for one object yield the same listener and a callback
 * assigned later replaces or extends what is already in that field.
 */
#include "widgets/PointerEventListener.h"

#include <stdexcept>

#include "engine/scene/SceneObject.h"

namespace gh {

namespace {
// Serves both delegate types. An unset callback is skipped, so an event nobody listens for is
// simply absorbed here.
template <class CB, class E>
void Raise(const CB& callback, const E& e) {
    if (callback) callback(e);
}
}  // namespace

PointerEventListener* PointerEventListener::Get(SceneObject* go) {
    // Must stay first, because the component lookups below dereference go.
    if (!Object::IsLive(go)) throw std::invalid_argument("PointerEventListener.Get: no scene object");
    if (auto* listener = go->GetComponent<PointerEventListener>()) return listener;
    return go->AddComponent<PointerEventListener>();
}

void PointerEventListener::OnPointerClick(PointerEventData& e) {
    Raise(onClick, e);
}
void PointerEventListener::OnPointerDown(PointerEventData& e) {
    Raise(onDown, e);
}
void PointerEventListener::OnPointerEnter(PointerEventData& e) {
    Raise(onEnter, e);
}
void PointerEventListener::OnPointerExit(PointerEventData& e) {
    Raise(onExit, e);
}
void PointerEventListener::OnPointerUp(PointerEventData& e) {
    Raise(onUp, e);
}
void PointerEventListener::OnDrag(PointerEventData& e) {
    Raise(onDrag, e);
}
void PointerEventListener::OnBeginDrag(PointerEventData& e) {
    Raise(onBeginDrag, e);
}
void PointerEventListener::OnEndDrag(PointerEventData& e) {
    Raise(onEndDrag, e);
}
void PointerEventListener::OnSelect(BaseEventData& e) {
    Raise(onSelect, e);
}
void PointerEventListener::OnUpdateSelected(BaseEventData& e) {
    Raise(onUpdateSelect, e);
}

}  // namespace gh
