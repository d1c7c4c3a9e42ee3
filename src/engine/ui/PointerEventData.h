#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/EnumInfo.h"
#include "engine/ui/BaseEventData.h"
#include "engine/ui/RaycastResult.h"

namespace gh {

class Camera;

// The state of one pointer as the event system tracks it from press to release.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    friend constexpr auto DescribeEnum(InputButton) {
        return MakeEnumInfo<InputButton>(
            "InputButton",
            {{"Left", InputButton::Left}, {"Right", InputButton::Right}, {"Middle", InputButton::Middle}});
    }

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last press
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    Ref<SceneObject> pointerEnter;  // the object under the pointer
    Ref<SceneObject> pointerPress;  // the object that took the press (down or click handler)
    Ref<SceneObject> lastPress;
    Ref<SceneObject> rawPointerPress;  // the object hit at the press, handler or not
    Ref<SceneObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<SceneObject>> hovered;

    Camera* enterEventCamera() const { return pointerCurrentRaycast.eventCamera.Get(); }
    Camera* pressEventCamera() const { return pointerPressRaycast.eventCamera.Get(); }
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

}  // namespace gh
