#pragma once
#include <vector>

#include "engine/device/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace gh {

// Turns the pointer into UI events. In the player's input step it brings the canvases up to date,
// takes the queued pointer events (gh::Input) one by one, raycasts each against every graphic and
// sends enter/exit, down/up/click, drag and drop to the objects hit (to the nearest handler up the
// hierarchy), then sends "update selected" to the selected object.
//
// The pointer behaves like one touch: a release also leaves every object entered. A click is a press
// and a release on the same handler with no drag in between; a drag starts once the pointer has moved
// `pixelDragThreshold` pixels from the press.
class EventSystem {
public:
    // The one event system; its Process runs at the player's input step (a row of the engine's
    // service list).
    static EventSystem& current();

    int pixelDragThreshold = 10;

    // Every graphic under the point, front to back: higher camera depth first (overlays first of
    // all), then higher canvas sorting order, then later drawing order within a canvas (children over
    // parents, later siblings over earlier ones). A graphic counts when it is enabled on an active
    // object, has `raycastTarget` set, contains the point, is inside every Mask or RectMask2D above
    // it and no canvas group above it stops raycasts.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const;

    SceneObject* currentSelectedGameObject() const { return m_selected.Get(); }
    void SetSelectedGameObject(SceneObject* go);
    void SetSelectedGameObject(SceneObject* go, BaseEventData& data);
    // Whether the pointer is over a UI object now.
    bool IsPointerOverGameObject() const { return m_pointer.pointerEnter.IsSet(); }

    // One pointer event as the input step handles it (tests may call it directly).
    void ProcessPointerEvent(Input::PointerKind kind, Vector2 position);
    // The whole input step.
    void Process();

    const PointerEventData& pointerData() const { return m_pointer; }
    bool isPressed() const { return m_pressed; }

private:
    void Press(SceneObject* over);
    void Release(SceneObject* over);
    void Drag();
    void HandleHover(SceneObject* newEnter);
    void DeselectIfSelectionChanged(SceneObject* over);

    PointerEventData m_pointer;
    bool m_pressed = false;
    Ref<SceneObject> m_selected;
    bool m_selecting = false;
    mutable std::vector<RaycastResult> m_scratch;
};

}  // namespace gh
