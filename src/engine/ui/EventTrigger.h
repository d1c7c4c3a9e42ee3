#pragma once
#include <tuple>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIEvent.h"

namespace gh {

// Receives every kind of UI event on its object and runs the entries configured for that kind, in
// list order. For the event system the object is a handler of every kind (it takes presses, clicks,
// drags and scrolls) whether or not an entry is configured. Subclasses override single handlers to
// handle a kind in their own way.
class EventTrigger : public Behaviour,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public InitializePotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler,
                     public ScrollHandler,
                     public UpdateSelectedHandler,
                     public SelectHandler,
                     public DeselectHandler,
                     public MoveHandler,
                     public SubmitHandler,
                     public CancelHandler {
    GH_OBJECT(EventTrigger, Behaviour)
public:
    enum class EventTriggerType {
        PointerEnter = 0,
        PointerExit = 1,
        PointerDown = 2,
        PointerUp = 3,
        PointerClick = 4,
        Drag = 5,
        Drop = 6,
        Scroll = 7,
        UpdateSelected = 8,
        Select = 9,
        Deselect = 10,
        Move = 11,
        InitializePotentialDrag = 12,
        BeginDrag = 13,
        EndDrag = 14,
        Submit = 15,
        Cancel = 16
    };
    using TriggerEvent = UIEvent<BaseEventData&>;
    // One configured reaction: template form {"eventID": 4, "callback": [listeners]}.
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        TriggerEvent callback;
    };

    template <class B>
    static void Reflect(B& t) {
        t.Field("triggers", &EventTrigger::triggers);
    }

    std::vector<Entry> triggers;

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnDrop(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;

protected:
    // Runs the callbacks of every entry of that kind.
    void Execute(EventTriggerType id, BaseEventData& e);
};

template <>
struct FieldTraits<EventTrigger::Entry> : RecordTraits<EventTrigger::Entry> {
    static auto Layout() {
        using E = EventTrigger::Entry;
        return std::make_tuple(RecordField<E, EventTrigger::EventTriggerType>{"eventID", &E::eventID},
                               RecordField<E, EventTrigger::TriggerEvent>{"callback", &E::callback});
    }
};

}  // namespace gh
