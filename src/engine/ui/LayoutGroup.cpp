/*
 * Gives layout groups their shared parts: collecting the children, storing the computed sizes and
 * turning alignment and padding into child positions. A changed setting marks the group for
 * layout, and the rebuilder later calls CalculateLayoutInputHorizontal, which has to run before
 * placement because it fills the child list. Sizes and helpers are indexed by axis, 0 horizontal
 * and 1 vertical.
 */
#include "engine/ui/LayoutGroup.h"

#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/ui/LayoutRebuilder.h"

namespace gh {

RectTransform* LayoutGroup::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

void LayoutGroup::SetPadding(RectOffset p) {
    m_Padding = p;
    SetDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (m_ChildAlignment == a) return;
    m_ChildAlignment = a;
    SetDirty();
}

Vector4 LayoutGroup::PaddingVector() const {
    return {static_cast<float>(m_Padding.left), static_cast<float>(m_Padding.right),
            static_cast<float>(m_Padding.top), static_cast<float>(m_Padding.bottom)};
}

void LayoutGroup::SetPaddingVector(Vector4 v) {
    // Rounds to the nearest integer, halves away from zero: 2.5 becomes 3.
    auto i = [](float f) { return static_cast<int32_t>(std::lround(f)); };
    SetPadding({i(v.x), i(v.y), i(v.z), i(v.w)});
}

void LayoutGroup::SetDirty() {
    if (!isActiveAndEnabled()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnDisable() {
    // Marks directly because SetDirty returns for a group that is no longer active and enabled,
    // and enclosing groups may still need a new layout.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // Cleared before the null check, so no pointers from an earlier pass remain.
    m_RectChildren.clear();
    RectTransform* rt = rectTransform();
    if (!rt) return;
    for (Transform* t : rt->Children())
        if (auto* r = t->As<RectTransform>(); r && r->IsAlive() && r->gameObject()->activeInHierarchy())
            m_RectChildren.push_back(r);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    m_TotalMinSize[axis] = totalMin;
    m_TotalPreferredSize[axis] = totalPreferred;
    m_TotalFlexibleSize[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(m_ChildAlignment);
    // Reads the enum as three rows of three: value 5 gives 5 % 3 = 2, so 1 (right), and 5 / 3 = 1,
    // so 0.5 (middle).
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    RectTransform* rt = rectTransform();
    float required = requiredSpaceWithoutPadding +
                     static_cast<float>(axis == 0 ? m_Padding.horizontal() : m_Padding.vertical());
    float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0;
    // With width 200, padding 10 + 10 and content 100 the surplus is 80, so centred content starts
    // at 10 + 40 = 50. Content that is too large makes it negative.
    float surplus = available - required;
    return static_cast<float>(axis == 0 ? m_Padding.left : m_Padding.top) +
           surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    if (!rect) return;
    Vector2 sizeDelta = rect->sizeDelta();
    Vector2 anchored = rect->anchoredPosition();
    Vector2 pivot = rect->pivot();
    if (axis == 0) {
        sizeDelta.x = size;
        anchored.x = pos + size * pivot.x;
    } else {
        sizeDelta.y = size;
        // Measured upward from the top edge, hence the signs: pos 10, size 40 and pivot 0.5 give
        // -10 - 20 = -30.
        anchored.y = -pos - size * (1 - pivot.y);
    }
    rect->SetLayout({0, 1}, {0, 1}, pivot, sizeDelta, anchored);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    if (!rect) return;
    SetChildAlongAxis(rect, axis, pos, axis == 0 ? rect->sizeDelta().x : rect->sizeDelta().y);
}

}  // namespace gh
