#pragma once
#include "bind/LuaCallback.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"

namespace gh {

class SceneObject;

// Hands the pointer and selection events of a UI object to script callbacks. As an event trigger its
// object handles every kind of UI event, with or without callbacks set, so it takes the clicks, drags
// and scrolls of its object from the objects above it. The ten handlers below raise their callback
// when one is set (and run none of the trigger's own entries for those kinds); the other kinds keep
// the trigger's behaviour.
class PointerEventListener : public EventTrigger {
    GH_OBJECT(PointerEventListener, EventTrigger)
public:
    // Callbacks with a copy of the event data; one may hold several functions (scripts combine them
    // with +).
    using PointerEventDelegate = LuaCallback<void(const PointerEventData&), struct PointerEventDelegateTag>;
    using BaseEventDelegate = LuaCallback<void(const BaseEventData&), struct BaseEventDelegateTag>;

    // The listener of `go`, added first when it has none. Throws std::invalid_argument for a null or
    // destroyed object.
    static PointerEventListener* Get(SceneObject* go);

    PointerEventDelegate onClick;
    PointerEventDelegate onDown;
    PointerEventDelegate onEnter;
    PointerEventDelegate onExit;
    PointerEventDelegate onUp;
    PointerEventDelegate onDrag;
    PointerEventDelegate onBeginDrag;
    PointerEventDelegate onEndDrag;
    BaseEventDelegate onSelect;
    BaseEventDelegate onUpdateSelect;

    void OnPointerClick(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
};

}  // namespace gh
