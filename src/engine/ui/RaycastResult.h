#pragma once
#include <limits>

#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace gh {

// One graphic under a screen point. Results are ordered front to back (see EventSystem::RaycastAll).
struct RaycastResult {
    Ref<SceneObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Camera> eventCamera;  // none for overlay canvases
    float distance = 0;       // along the ray, in world units
    int index = 0;            // position in the sorted list
    int depth = 0;            // drawing order within its canvas (higher draws later, on top)
    int sortingOrder = 0;
    float cameraDepth = std::numeric_limits<float>::infinity();  // overlays draw over every camera
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;

    bool isValid() const { return gameObject.IsSet(); }
    void Clear() { *this = RaycastResult(); }
};

}  // namespace gh
