#pragma once
#include <unordered_map>
#include <utility>
#include <vector>

namespace gh {

class Object;
class SceneObject;
class Component;
class Transform;

// Deep copy of a scene-object tree into the scene (Instantiate). Field values are copied through the
// component registry; references into the copied tree are remapped to the copy.
class Cloner {
public:
    // `want`/`match`: a component of the original whose copy the caller wants back.
    static SceneObject* Clone(const SceneObject* src, Transform* parent, bool worldPositionStays,
                              const Component* want = nullptr, Component** match = nullptr);

private:
    using Map = std::unordered_map<const Object*, Object*>;
    using Pairs = std::vector<std::pair<const Component*, Component*>>;
    static SceneObject* CopyTree(const SceneObject* src, SceneObject* parentCopy, Map& map, Pairs& pairs);
    static void CopyFields(const Map& map, const Pairs& pairs);
};

}  // namespace gh
