/*
 * Declares one abstract class per UI event, so a component opts in to an event by inheriting its
 * class. EventSystem looks handlers up by these types through ExecuteEvents and passes the method
 * to call. Event data arrives by non-const reference, so a handler can change fields that later
 * steps read, such as useDragThreshold.
 */
#pragma once

namespace gh {

class AxisEventData;
class BaseEventData;
class PointerEventData;

// The kinds of UI events a component can handle. The event system calls them on enabled components
// of active objects; a component may implement any number of them.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
// Goes to the object that took the press, wherever the pointer is now, and also when a drag takes
// the press away.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Sent after OnPointerUp, and only if the release resolves to the same object as the press.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// Sent during the press, before any movement, so a handler can still clear useDragThreshold and
// let the drag start at once.
class InitializePotentialDragHandler {
public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
// Sent to the drag target, which is picked by DragHandler; implementing this class alone does not
// make an object draggable.
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// Offered to the object under the release and its parents, before the dragged object gets
// OnEndDrag.
class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
// The new selection is already in place when this runs, and selecting again from inside it is
// ignored.
class SelectHandler {
public:
    virtual ~SelectHandler() = default;
    virtual void OnSelect(BaseEventData& e) = 0;
};
class DeselectHandler {
public:
    virtual ~DeselectHandler() = default;
    virtual void OnDeselect(BaseEventData& e) = 0;
};
class UpdateSelectedHandler {
public:
    virtual ~UpdateSelectedHandler() = default;
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class MoveHandler {
public:
    virtual ~MoveHandler() = default;
    virtual void OnMove(AxisEventData& e) = 0;
};
class SubmitHandler {
public:
    virtual ~SubmitHandler() = default;
    virtual void OnSubmit(BaseEventData& e) = 0;
};
class CancelHandler {
public:
    virtual ~CancelHandler() = default;
    virtual void OnCancel(BaseEventData& e) = 0;
};

}  // namespace gh
