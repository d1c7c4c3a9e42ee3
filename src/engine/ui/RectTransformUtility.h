#pragma once
#include "engine/math/Vector.h"
#include "engine/render/Ray.h"

namespace gh {

class Camera;
class RectTransform;

// Conversions between screen points and rectangles. `cam` is the camera the rectangle is seen
// through; none for overlay canvases, whose world units are screen pixels.
class RectTransformUtility {
public:
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
    // The point of the rectangle's plane under the screen point; false when the ray misses the plane.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* cam, Vector3& world);
    // The same point in the rectangle's local space (x, y).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* cam, Vector2& local);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* cam);
};

}  // namespace gh
