/*
 * Answers size queries by scanning an object's components for layout sources. The public getters
 * pick the reader for the axis and hand it to Property, which applies the same selection rule to
 * every size. Nothing is cached, so a query sees the sources as they are now.
 */
#include "engine/ui/LayoutUtility.h"

#include <limits>

#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutInterfaces.h"

namespace gh {

namespace {

template <class P>
float Property(const RectTransform* rect, P prop) {
    if (!Object::IsLive(rect) || !rect->gameObject()) return 0;
    float best = 0;
    int bestPriority = std::numeric_limits<int>::min();
    for (Component* c : rect->gameObject()->Components()) {
        if (!c->IsAlive()) continue;
        auto* src = dynamic_cast<LayoutSource*>(c);
        if (!src) continue;
        if (c->IsBehaviour() && !static_cast<Behaviour*>(c)->isActiveAndEnabled()) continue;
        int priority = src->layoutPriority();
        if (priority < bestPriority) continue;
        float v = prop(*src);
        // Skipped before bestPriority can rise, so a source without an opinion does not hide lower
        // ones: priorities 0, 1, 0 with values 100, -1, 120 give 120.
        if (v < 0) continue;
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else if (v > best) {
            best = v;
        }
    }
    return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(rect, [](const LayoutSource& s) { return s.minWidth(); })
                     : Property(rect, [](const LayoutSource& s) { return s.minHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    float pref = axis == 0 ? Property(rect, [](const LayoutSource& s) { return s.preferredWidth(); })
                           : Property(rect, [](const LayoutSource& s) { return s.preferredHeight(); });
    // Resolved separately, so it may come from another source: preferred 30 with minimum 50 gives
    // 50.
    float min = GetMinSize(rect, axis);
    return pref > min ? pref : min;
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(rect, [](const LayoutSource& s) { return s.flexibleWidth(); })
                     : Property(rect, [](const LayoutSource& s) { return s.flexibleHeight(); });
}

}  // namespace gh
