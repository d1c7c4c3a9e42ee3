#pragma once
#include <cstdint>

#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class CanvasGroup;
class Transform;
class UIGroup;

// The component every cell copy of a UIGroup carries: the data index the cell shows (-1 while it is
// recycled) and its link to the list. Recycled cells stay active children of the list's grid; they
// are only made transparent and click-through by their canvas group.
class UIGroupContentItem : public Behaviour {
    GH_OBJECT(UIGroupContentItem, Behaviour)
public:
    int32_t index = -1;
    Ref<Transform> mTransform;
    Ref<UIGroup> warpContent;
    Ref<gh::CanvasGroup> CanvasGroup;

    int32_t Index() const { return index; }
    // Binds the cell to `i`: moves it to the list's position for `i`; with a fill callback and i >= 0
    // the callback fills it (cell object, i) and the cell shows and takes pointer hits, otherwise it
    // is hidden and lets them through. A failing callback leaves the cell's visibility as it was.
    void SetIndex(int32_t i);
    // Attaches the cell to its list: caches its transform and canvas group and activates it.
    void SetWarpContent(UIGroup* list);

    bool Visible() const;

    void OnDestroy() override;
};

}  // namespace gh
