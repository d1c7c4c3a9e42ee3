/*
 * Sizes a rect transform to its content, one axis per layout call: both layout overrides go
 * through FitAlongAxis, with 0 for the width and 1 for the height. The cap setters change no size
 * themselves; a new cap takes effect when the layout next runs.
 */
#include "widgets/MaxSizeFitter.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutUtility.h"

namespace gh {

void MaxSizeFitter::SetMaxWidth(float v) {
    m_maxWidth = v;
    SetDirty();
}

void MaxSizeFitter::SetMaxHeight(float v) {
    m_maxHeight = v;
    SetDirty();
}

RectTransform* MaxSizeFitter::rectTransform() {
    if (!m_Rect && gameObject()) m_Rect = gameObject()->rectTransform();
    return m_Rect.Get();
}

void MaxSizeFitter::FitAlongAxis(int axis) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const FitMode fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    const float cap = axis == 0 ? m_maxWidth : m_maxHeight;
    // With a cap of 200, a preferred width of 350 becomes 200 while one of 120 stays 120. The
    // default cap of -1 fails this test, so the axis falls to the last branch.
    if (fit == FitMode::PreferredSize && cap > 0)
        rt->SetSizeWithCurrentAnchors(axis, std::min(cap, LayoutUtility::GetPreferredSize(rt, axis)));
    else if (fit == FitMode::Unconstrained)
        rt->SetSizeWithCurrentAnchors(axis, LayoutUtility::GetPreferredSize(rt, axis));
    else
        HandleSelfFittingAlongAxis(axis);  // the minimum, or the preferred size without a cap
}

void MaxSizeFitter::SetLayoutHorizontal() {
    FitAlongAxis(0);
}

void MaxSizeFitter::SetLayoutVertical() {
    FitAlongAxis(1);
}

}  // namespace gh
