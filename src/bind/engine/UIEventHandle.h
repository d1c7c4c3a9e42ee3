#pragma once
// A UI event of a component as scripts hold it (button.onClick): the class scripts see is published
// once per event type by PublishEngineUI ("ButtonClickedEvent", "ToggleEvent", ...); a component
// class publishes an event of its own as a property returning HandleOf<...>.
#include <stdexcept>
#include <string>

#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace gh {

// The component is held weakly: a handle kept past the component's end raises a script error instead
// of reaching freed memory.
template <class E>
struct EventHandle {
    Ref<Object> owner;
    E* (*resolve)(Object*) = nullptr;
};

template <class E>
E& EventOf(const EventHandle<E>& h, const std::string& member) {
    Object* o = h.owner.Get();
    if (!o || !h.resolve) throw std::runtime_error(member + ": its component is destroyed");
    return *h.resolve(o);
}

// The event of component C that its accessor Get returns: .Property("onClick", &HandleOf<Button,
// Button::ButtonClickedEvent, &Button::onClick>).
template <class C, class E, E& (C::*Get)()>
EventHandle<E> HandleOf(C& c) {
    return {Ref<Object>(&c), [](Object* o) -> E* { return &(static_cast<C*>(o)->*Get)(); }};
}

}  // namespace gh
