/*
 * Ties a cell to its list and to one data index. SetWarpContent has to run first, since it stores
 * the list, transform and canvas group that SetIndex reads. SetIndex then moves the cell, runs the
 * fill callback and switches alpha and raycast blocking together, so index -1 leaves it active but
 * unseen.
 */
#include "ui/UIGroupContentItem.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/UIGroup.h"

namespace gh {

void UIGroupContentItem::SetWarpContent(UIGroup* list) {
    warpContent = list;
    mTransform = transform();
    gameObject()->SetActive(true);
    CanvasGroup = gameObject()->GetComponent<gh::CanvasGroup>();
}

void UIGroupContentItem::SetIndex(int32_t i) {
    index = i;
    UIGroup* list = warpContent.Get();
    if (Transform* t = mTransform.Get(); t && list) t->SetLocalPosition(list->GetLocalPositionByIndex(i));
    Ref<UIGroupContentItem> self(this);
    bool shown = false;
    if (list && list->onInitializeItem && i >= 0) {
        // A copy: the callback may replace the list's.
        UIGroup::OnInitializeItem fill = list->onInitializeItem;
        fill(gameObject(), i);
        // The callback may have destroyed this cell, so no member is touched then.
        if (!self) return;
        shown = true;
    }
    if (gh::CanvasGroup* group = CanvasGroup.Get()) {
        group->alpha = shown ? 1.0f : 0.0f;
        group->blocksRaycasts = shown;
    }
}

bool UIGroupContentItem::Visible() const {
    gh::CanvasGroup* group = CanvasGroup.Get();
    return group && group->alpha > 0;
}

void UIGroupContentItem::OnDestroy() {
    warpContent = nullptr;
}

}  // namespace gh
