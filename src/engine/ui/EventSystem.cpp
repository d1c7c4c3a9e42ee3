/*
 * Turns queued pointer input into handler calls on scene objects. Process brings the canvases up
 * to date, then ProcessPointerEvent raycasts each event and drives hover, press, drag and release
 * from the frontmost hit. These steps share one m_pointer record, so their order decides what
 * handlers see. Handlers can destroy objects, which is why targets are held in Ref handles and
 * tested again after calls.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <utility>

#include "engine/loop/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/detail/GraphicRaycast.h"

namespace gh {

namespace {
// In seconds of unscaled time, so slowing or pausing the game does not alter it.
constexpr float kDoubleClickTime = 0.3f;

// Orders hits front to back: higher camera depth, sorting order and drawing depth come first, and
// distance, nearest first, only settles what is left.
bool ResultBefore(const RaycastResult& a, const RaycastResult& b) {
    if (a.cameraDepth != b.cameraDepth) return a.cameraDepth > b.cameraDepth;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
}

// The nearest ancestor of a that also contains b, which is a itself when b lies below it. Null
// means no shared ancestor, and hover then walks both chains to the top.
Transform* CommonRoot(SceneObject* a, SceneObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* t = a->transform(); t; t = t->parent())
        if (b->transform()->IsChildOf(t)) return t;
    return nullptr;
}
}  // namespace

EventSystem& EventSystem::current() {
    static EventSystem s;
    return s;
}

void EventSystem::RaycastAll(Vector2 sp, std::vector<RaycastResult>& results) const {
    results.clear();
    std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!c->isRootCanvas()) continue;
        // Marks where this canvas's hits begin, so only they are shifted by its list position. A
        // hit of depth 5 on canvas 2 becomes 2 * 1048576 + 5 = 2097157, so the later-enabled
        // canvas wins as long as depths stay below 1048576.
        size_t first = results.size();
        detail::RaycastCanvas(c, sp, results);
        // Drawing order is per canvas; keep canvases apart when their sorting is equal.
        for (size_t k = first; k < results.size(); ++k) results[k].depth += static_cast<int>(i) << 20;
    }
    // Stable, so hits equal in every key stay in the order the raycast added them; index then
    // records the final rank.
    std::stable_sort(results.begin(), results.end(), ResultBefore);
    for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    RaycastAll(data.position, results);
}

void EventSystem::SetSelectedGameObject(SceneObject* go) {
    BaseEventData data;
    SetSelectedGameObject(go, data);
}

void EventSystem::SetSelectedGameObject(SceneObject* go, BaseEventData& data) {
    // A select or deselect handler that selects again is ignored, as a loop would never end.
    if (m_selecting || m_selected == go) return;
    m_selecting = true;
    // Moved, not copied: the old handle's count never drops to zero here.
    Ref<SceneObject> old = std::move(m_selected);
    // Set before the handlers run, so both of them already see the new selection.
    m_selected = go;
    if (old) ExecuteEvents::Execute<DeselectHandler>(old.Get(), data, &DeselectHandler::OnDeselect);
    // Tested again because the deselect handler may have destroyed the new object.
    if (m_selected) ExecuteEvents::Execute<SelectHandler>(m_selected.Get(), data, &SelectHandler::OnSelect);
    m_selecting = false;
}

// Only clears the selection; selecting the pressed object is left to its handlers. The comparison
// uses the nearest select handler, so pressing a label inside the selected button keeps the button
// selected.
void EventSystem::DeselectIfSelectionChanged(SceneObject* over) {
    SceneObject* handler = ExecuteEvents::GetEventHandler<SelectHandler>(over);
    if (handler != m_selected.Get()) SetSelectedGameObject(nullptr, m_pointer);
}

void EventSystem::HandleHover(SceneObject* newEnter) {
    PointerEventData& d = m_pointer;
    if (!newEnter || !d.pointerEnter) {
        std::vector<Ref<SceneObject>> hovered;
        // Emptied before the exit calls, so a handler that changes the hovered list cannot disturb
        // this loop.
        hovered.swap(d.hovered);
        for (const Ref<SceneObject>& h : hovered)
            if (h) ExecuteEvents::Execute<PointerExitHandler>(h.Get(), d, &PointerExitHandler::OnPointerExit);
        if (!newEnter) {
            d.pointerEnter = nullptr;
            return;
        }
    }
    if (d.pointerEnter == newEnter && d.pointerEnter) return;
    Ref<SceneObject> oldEnter = d.pointerEnter;
    Transform* root = CommonRoot(oldEnter.Get(), newEnter);
    if (oldEnter) {
        // Exits run from the old object up to the shared ancestor, which is left out. Moving from
        // Panel/A to Panel/B exits A and enters B, while Panel hears nothing.
        for (Transform* t = oldEnter->transform(); t && t != root; t = t->parent()) {
            Ref<SceneObject> go(t->gameObject());
            ExecuteEvents::Execute<PointerExitHandler>(go.Get(), d, &PointerExitHandler::OnPointerExit);
            std::erase_if(d.hovered, [&](const Ref<SceneObject>& h) { return !h || h == go; });
            // The handler destroyed this object, so its transform can't be used to reach the
            // parent.
            if (!go) break;
        }
    }
    d.pointerEnter = newEnter;
    Ref<SceneObject> keep(newEnter);
    // Stops as soon as an enter handler destroys the object being entered.
    for (Transform* t = newEnter->transform(); keep && t && t != root; t = t->parent()) {
        Ref<SceneObject> go(t->gameObject());
        ExecuteEvents::Execute<PointerEnterHandler>(go.Get(), d, &PointerEnterHandler::OnPointerEnter);
        if (go) d.hovered.push_back(go);
    }
}

void EventSystem::Press(SceneObject* over) {
    PointerEventData& d = m_pointer;
    Ref<SceneObject> hit(over);
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.useDragThreshold = true;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    m_pressed = true;
    // Runs before OnPointerDown, so a selection made by that handler is not cleared again.
    DeselectIfSelectionChanged(hit.Get());
    SceneObject* pressed =
        ExecuteEvents::ExecuteHierarchy<PointerDownHandler>(hit.Get(), d, &PointerDownHandler::OnPointerDown);
    // Lets an object that handles clicks but not presses take the press, without which Release
    // would never click it.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<PointerClickHandler>(hit.Get());
    float now = Time::unscaledTime();
    // Each press is timed from the one before. Presses on one object at 1.0, 1.2 and 1.4 s count
    // 1, 2 and 3; another at 2.0 s starts again at 1.
    if (pressed && d.lastPress == pressed && now - d.clickTime < kDoubleClickTime)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = pressed;
    d.lastPress = pressed;
    d.rawPointerPress = hit;
    // Found separately from the pressed object, so a button inside a scrolling list can take the
    // press while the list is the drag target.
    d.pointerDrag = ExecuteEvents::GetEventHandler<DragHandler>(hit.Get());
    if (d.pointerDrag)
        ExecuteEvents::Execute<InitializePotentialDragHandler>(
            d.pointerDrag.Get(), d, &InitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Release(SceneObject* over) {
    PointerEventData& d = m_pointer;
    Ref<SceneObject> hit(over);
    m_pressed = false;
    if (d.pointerPress)
        ExecuteEvents::Execute<PointerUpHandler>(d.pointerPress.Get(), d, &PointerUpHandler::OnPointerUp);
    // Compares click handlers, not the raw hits, so pressing a button's icon and releasing on its
    // label still clicks. If a drag took the press away, pointerPress is null and the drop branch
    // is reached.
    SceneObject* upHandler = ExecuteEvents::GetEventHandler<PointerClickHandler>(hit.Get());
    if (d.pointerPress && d.pointerPress == upHandler && d.eligibleForClick)
        ExecuteEvents::Execute<PointerClickHandler>(d.pointerPress.Get(), d,
                                                    &PointerClickHandler::OnPointerClick);
    else if (d.pointerDrag && d.dragging)
        ExecuteEvents::ExecuteHierarchy<DropHandler>(hit.Get(), d, &DropHandler::OnDrop);
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    // dragging and pointerDrag are cleared only after this call, so OnEndDrag can still read them,
    // while the press is already gone.
    if (d.pointerDrag && d.dragging)
        ExecuteEvents::Execute<EndDragHandler>(d.pointerDrag.Get(), d, &EndDragHandler::OnEndDrag);
    d.dragging = false;
    d.pointerDrag = nullptr;
}

void EventSystem::Drag() {
    PointerEventData& d = m_pointer;
    if (!m_pressed || !d.pointerDrag || !d.IsPointerMoving()) return;
    if (!d.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100,
        // which is not below 100, so the drag starts.
        if (d.useDragThreshold && (d.pressPosition - d.position).SqrMagnitude() < threshold * threshold)
            return;
        ExecuteEvents::Execute<BeginDragHandler>(d.pointerDrag.Get(), d, &BeginDragHandler::OnBeginDrag);
        // Set after OnBeginDrag, which therefore still sees false. The first OnDrag follows within
        // the same pointer event.
        d.dragging = true;
    }
    // The begin handler may have destroyed the target.
    if (!d.dragging || !d.pointerDrag) return;
    // A drag takes the press away from a pressed object that is not the dragged one.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
        ExecuteEvents::Execute<PointerUpHandler>(d.pointerPress.Get(), d, &PointerUpHandler::OnPointerUp);
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    if (d.pointerDrag) ExecuteEvents::Execute<DragHandler>(d.pointerDrag.Get(), d, &DragHandler::OnDrag);
}

void EventSystem::ProcessPointerEvent(Input::PointerKind kind, Vector2 position) {
    PointerEventData& d = m_pointer;
    d.Reset();
    // Must come before position is overwritten, as it needs the previous one.
    d.delta = position - d.position;
    d.position = position;
    RaycastAll(position, m_scratch);
    // With no hit the default result leaves no object, which HandleHover takes as leaving
    // everything.
    d.pointerCurrentRaycast = m_scratch.empty() ? RaycastResult() : m_scratch.front();
    Ref<SceneObject> over = d.pointerCurrentRaycast.gameObject;
    switch (kind) {
        case Input::PointerKind::Down:
            // A press while one is held (a lost release) ends the old press first.
            if (m_pressed) Release(over.Get());
            // Hover first, so an object gets its enter event before the press.
            HandleHover(over.Get());
            Press(over.Get());
            break;
        case Input::PointerKind::Move:
            HandleHover(over.Get());
            Drag();
            break;
        case Input::PointerKind::Up:
            if (!m_pressed) break;
            // Applies the movement up to the release point first, which may start a drag and
            // cancel the click. Clearing the hover afterwards sends exits to everything still
            // hovered, as for a lifted finger.
            Drag();
            Release(over.Get());
            HandleHover(nullptr);
            break;
    }
}

void EventSystem::Process() {
    // Raycasts need current rectangles, so layout comes before the pointer events.
    Canvas::ForceUpdateCanvases();
    for (const Input::PointerEvent& e : Input::TakePointerEvents()) ProcessPointerEvent(e.kind, e.position);
    // Sent once per Process, even when no pointer event arrived, to whatever those events left
    // selected.
    if (m_selected) {
        BaseEventData data;
        ExecuteEvents::Execute<UpdateSelectedHandler>(m_selected.Get(), data,
                                                      &UpdateSelectedHandler::OnUpdateSelected);
    }
}

}  // namespace gh
