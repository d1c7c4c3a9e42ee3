#pragma once
#include "engine/scene/SceneObject.h"

namespace gh {

class MaskableGraphic;

// Short transform and activation helpers for the scripts, published as the table `LuaExtensions`.
// All static; angles in degrees.
//
// "Alive" means set and not destroyed. Members with an alive test do nothing for a dead object; the
// others fail with std::invalid_argument naming themselves, as do the rect members for a dead `com`
// and the component form of SetSize for an object without a rect transform. Where noted, x is taken
// as 0 when it is NaN; y and z are used as given.
class LuaExtensions {
public:
    LuaExtensions() = delete;

    // Alive: local position = (x, y, z), x guarded.
    static void SetPos(Component* com, float x, float y = 0, float z = 0);
    static void SetPos(SceneObject* com, float x, float y = 0, float z = 0);
    // Alive: size (size delta) of the graphic's rect transform = (x, y), x guarded.
    static void SetSize(MaskableGraphic* com, float x, float y = 0);
    // Alive: size of the rect transform of com's object = (x, y), x guarded; a plain transform fails.
    static void SetSize(Component* com, float x, float y = 0);
    // The rect transform of com's object, when it has one: anchored position, anchors, offsets or pivot
    // = (x, y), x guarded.
    static void SetAnchPos(Component* com, float x, float y = 0);
    static void SetAnchorMin(Component* com, float x, float y = 0);
    static void SetAnchorMax(Component* com, float x, float y = 0);
    static void SetOffsetMin(Component* com, float x, float y = 0);
    static void SetOffsetMax(Component* com, float x, float y = 0);
    static void SetAnchPivot(Component* com, float x, float y = 0);
    // Local scale = (x, y, z).
    static void SetScale(Component* com, float x, float y = 1, float z = 1);
    // Local position += (x, y, z).
    static void AddPos(Component* com, float x, float y = 0, float z = 0);
    // Local rotation = the rotation of the Euler angles (x, y, z).
    static void SetRotation(Component* com, float x, float y = 0, float z = 0);
    // Local rotation = the rotation of (current local Euler angles + (x, y, z)).
    static void AddRotation(Component* com, float x, float y = 0, float z = 0);
    // Alive: sets the object's own active flag.
    static void OnSetActive(SceneObject* obj, bool active);
    static void OnSetActive(Component* component, bool active);
    // True for null or destroyed.
    static bool IsNull(const Object* o);
    // Alive: the object's own active flag (its parents are not asked); otherwise false.
    static bool IsActive(Component* com);
};

}  // namespace gh
