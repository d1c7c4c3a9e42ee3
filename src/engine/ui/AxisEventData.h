#pragma once
#include "engine/math/Vector.h"
#include "engine/ui/BaseEventData.h"

namespace gh {

// A navigation step (arrow keys, a gamepad stick). The headless event system sends none; components
// that handle moves still receive the ones scripts or other components send.
class AxisEventData : public BaseEventData {
public:
    enum class MoveDirection { Left = 0, Up = 1, Right = 2, Down = 3, None = 4 };
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

}  // namespace gh
