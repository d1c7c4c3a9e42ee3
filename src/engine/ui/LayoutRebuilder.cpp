/*
 * Queues layout roots without duplicates and lays each one out by walking its tree, with Calculate
 * asking the sources and Control running the controllers. s_rebuilding is set for the whole run,
 * so marks and nested rebuilds requested by a hook return at once. Hooks can change the tree, so
 * the walks go over copied lists and test objects and components again before using them.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutInterfaces.h"

namespace gh {

namespace {

bool Enabled(Component* c) {
    // A component that is not a behaviour has no enabled state and counts while it is alive.
    return c->IsAlive() && (!c->IsBehaviour() || static_cast<Behaviour*>(c)->isActiveAndEnabled());
}

template <class I>
std::vector<Component*> Enabled(RectTransform* rect) {
    std::vector<Component*> out;
    for (Component* c : rect->gameObject()->Components())
        if (dynamic_cast<I*>(c) && Enabled(c)) out.push_back(c);
    return out;
}

bool HasEnabledGroup(RectTransform* rect) {
    if (!Object::IsLive(rect)) return false;
    for (LayoutGroup* g : rect->gameObject()->GetComponents<LayoutGroup>())
        if (g->isActiveAndEnabled()) return true;
    return false;
}

std::vector<RectTransform*> RectChildren(RectTransform* rect) {
    std::vector<RectTransform*> out;
    for (Transform* t : rect->Children())
        if (auto* r = t->As<RectTransform>(); r && r->IsAlive()) out.push_back(r);
    return out;
}

// Sizes bottom-up: children before parents, whose sizes depend on theirs.
template <class F>
void Calculate(RectTransform* rect, F action) {
    if (!Object::IsLive(rect)) return;
    std::vector<Component*> sources = Enabled<LayoutSource>(rect);
    // A subtree without sources here has nothing this root lays out; controllers deeper down are
    // roots of their own.
    if (sources.empty() && !HasEnabledGroup(rect)) return;
    for (RectTransform* child : RectChildren(rect)) Calculate(child, action);
    // An earlier hook may have disabled or destroyed a listed source, hence the second test.
    for (Component* c : sources)
        if (Enabled(c)) World::CallHook([&] { action(*dynamic_cast<LayoutSource*>(c)); });
}

// Control top-down: parents before children, which are placed by their parents' sizes.
template <class F>
void Control(RectTransform* rect, F action) {
    if (!Object::IsLive(rect)) return;
    std::vector<Component*> controllers = Enabled<LayoutController>(rect);
    if (controllers.empty()) return;
    // Self controllers go first, so a group on the same object places its children in the
    // rectangle they have set.
    for (bool self : {true, false})
        for (Component* c : controllers) {
            auto* lc = dynamic_cast<LayoutController*>(c);
            if (lc->IsSelfController() == self && Enabled(c)) World::CallHook([&] { action(*lc); });
        }
    for (RectTransform* child : RectChildren(rect)) Control(child, action);
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (s_rebuilding || !Object::IsLive(rect) || !rect->gameObject()) return;
    RectTransform* root = rect;
    // A text inside group B inside group A queues A. With B's group disabled the climb stops at
    // the text itself, even though A is enabled.
    while (RectTransform* parent = root->ParentRect()) {
        if (!HasEnabledGroup(parent)) break;
        root = parent;
    }
    if (root == rect && Enabled<LayoutController>(rect).empty()) return;
    for (const Ref<RectTransform>& q : s_queue)
        if (q == root) return;
    s_queue.emplace_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    // Leaves the queue alone, so a root marked earlier is still laid out again by RebuildPending.
    if (s_rebuilding || !Object::IsLive(rect)) return;
    s_rebuilding = true;
    Rebuild(rect);
    s_rebuilding = false;
}

void LayoutRebuilder::RebuildPending() {
    if (s_rebuilding || s_queue.empty()) return;
    std::vector<Ref<RectTransform>> batch;
    // Empties the queue before any hook runs. The batch holds Refs, so a root destroyed while an
    // earlier one is laid out is skipped.
    batch.swap(s_queue);
    s_rebuilding = true;
    for (const Ref<RectTransform>& r : batch)
        if (r) Rebuild(r.Get());
    s_rebuilding = false;
}

void LayoutRebuilder::Rebuild(RectTransform* root) {
    Calculate(root, [](LayoutSource& s) { s.CalculateLayoutInputHorizontal(); });
    Control(root, [](LayoutController& c) { c.SetLayoutHorizontal(); });
    // Walks from the root again with fresh source lists, so sources enabled or disabled during the
    // horizontal passes are taken into account.
    Calculate(root, [](LayoutSource& s) { s.CalculateLayoutInputVertical(); });
    Control(root, [](LayoutController& c) { c.SetLayoutVertical(); });
}

}  // namespace gh
