/*
 * Writes an object's minimum or preferred size into its own rectangle, one axis at a time. Setters
 * and events only queue a rebuild through LayoutRebuilder; the size itself changes when the layout
 * pass calls SetLayoutHorizontal and SetLayoutVertical.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"

namespace gh {

RectTransform* ContentSizeFitter::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    if (m_HorizontalFit == m) return;
    m_HorizontalFit = m;
    SetDirty();
}

void ContentSizeFitter::SetVerticalFit(FitMode m) {
    if (m_VerticalFit == m) return;
    m_VerticalFit = m;
    SetDirty();
}

void ContentSizeFitter::SetDirty() {
    if (!isActiveAndEnabled()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

// Queues directly because SetDirty does nothing for a component that is off, and the layout still
// has to be redone without this fitter.
void ContentSizeFitter::OnDisable() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    RectTransform* rt = rectTransform();
    FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    // An unconstrained axis is left untouched, so its size stays whatever it was set to elsewhere.
    if (!rt || fit == FitMode::Unconstrained) return;
    float size = fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                         : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis, size);
}

void ContentSizeFitter::SetLayoutHorizontal() {
    HandleSelfFittingAlongAxis(0);
}
void ContentSizeFitter::SetLayoutVertical() {
    HandleSelfFittingAlongAxis(1);
}

}  // namespace gh
