#pragma once
#include <vector>

#include "engine/object/Ref.h"

namespace gh {

class RectTransform;

// Runs the layout system over the trees marked for it. A mark on an object goes to its layout root:
// the highest ancestor reached through parents that carry an enabled layout group (or the object
// itself); an object that has no layout controller and no such parent needs no layout and is not
// queued. The queued roots are laid out at the next canvas update (Canvas::ForceUpdateCanvases), before
// the meshes are rebuilt, in four passes: horizontal sizes bottom-up, horizontal control top-down,
// then the same vertically (LayoutInterfaces.h).
//
// Marks made while the queue is being laid out are dropped: a controller that resizes its own object
// would otherwise queue itself again without end.
class LayoutRebuilder {
public:
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Lays out the tree of `rect` now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // Lays out the queued roots.
    static void RebuildPending();
    static bool IsRebuilding() { return s_rebuilding; }

private:
    static void Rebuild(RectTransform* root);
    static inline std::vector<Ref<RectTransform>> s_queue;
    static inline bool s_rebuilding = false;
};

}  // namespace gh
