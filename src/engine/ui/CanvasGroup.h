#pragma once
#include "engine/scene/Behaviour.h"

namespace gh {

class SceneObject;

// Alpha, interactivity and raycast blocking for a whole subtree. Enabled groups combine down the
// hierarchy (alphas multiply, the flags must all be on) until a group that ignores its parents.
class CanvasGroup : public Behaviour {
    GH_OBJECT(CanvasGroup, Behaviour)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    template <class B>
    static void Reflect(B& t) {
        t.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }

    // What the groups on `go` and above it allow.
    static float InheritedAlpha(const SceneObject* go);
    static bool AllowsInteraction(const SceneObject* go);
    static bool AllowsRaycasts(const SceneObject* go);
};

}  // namespace gh
