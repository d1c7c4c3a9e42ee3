#pragma once
#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Camera.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"

namespace gh {

class SceneObject;

// Keeps a UI element over an object of the 3D scene: every frame the followed object's world position
// plus a world offset is projected through the camera that sees it into the element's parent rectangle
// (GameUtils.World2UILocalPosition), and the element's local position becomes that point plus a UI
// offset (z 0). Once the followed object is destroyed the element stays where it was.
class UIFollowWorldTransform : public Behaviour {
    GH_OBJECT(UIFollowWorldTransform, Behaviour)
public:
    // The component on `obj`, added first when missing. Throws std::invalid_argument for a null or
    // destroyed object.
    static UIFollowWorldTransform* Get(SceneObject* obj);

    // Starts following `worldTrans` seen through `c` and places the element at once. An element whose
    // parent is no rect transform cannot follow: the component is destroyed (at the end of the frame)
    // and nothing is stored. Throws std::invalid_argument, storing nothing, without a camera or an
    // object to follow (on an element that can follow).
    void Init(Camera* c, Transform* worldTrans, Vector3 worldOffset, Vector2 uiOffset);

protected:
    void Update() override;

private:
    // Places the element; nothing once the followed object, the camera or a transform is gone.
    void Follow();

    Ref<Camera> m_camera;
    Ref<RectTransform> m_ParentRect;
    Ref<Transform> m_followTransform;
    Ref<Transform> m_thisTransform;
    Vector3 m_worldOffset;
    Vector2 m_uiOffset;
};

}  // namespace gh
