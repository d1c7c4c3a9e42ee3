#include "engine/ui/CanvasGroup.h"

#include "engine/scene/SceneObject.h"

namespace gh {

namespace {
// Visits the enabled groups from `go` upwards; `f` returns false to stop. Stops after a level with a
// group that ignores its parents.
template <class F>
void WalkGroups(const SceneObject* go, F f) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (Component* c : t->gameObject()->Components()) {
            if (!c->IsAlive() || !c->Is<CanvasGroup>()) continue;
            auto* g = static_cast<CanvasGroup*>(c);
            if (!g->enabled()) continue;
            if (!f(*g)) return;
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::InheritedAlpha(const SceneObject* go) {
    float a = 1;
    WalkGroups(go, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) {
        ok = ok && g.interactable;
        return ok;
    });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) {
        ok = ok && g.blocksRaycasts;
        return ok;
    });
    return ok;
}

}  // namespace gh
