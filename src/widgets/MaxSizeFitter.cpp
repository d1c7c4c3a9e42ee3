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
    float size = 0;
    if (fit == FitMode::PreferredSize && cap > 0)
        size = std::min(cap, LayoutUtility::GetPreferredSize(rt, axis));
    else if (fit == FitMode::MinSize)
        size = LayoutUtility::GetMinSize(rt, axis);
    else
        size = LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis, size);
}

void MaxSizeFitter::SetLayoutHorizontal() {
    FitAlongAxis(0);
}

void MaxSizeFitter::SetLayoutVertical() {
    FitAlongAxis(1);
}

}  // namespace gh
