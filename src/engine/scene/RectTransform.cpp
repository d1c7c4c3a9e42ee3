/*
 * Keeps a rectangle's layout values, its local position and its children in step. Setters store
 * layout values and call Changed, which derives the local position and, only if the local
 * rectangle differs from the cached one, places the child rectangles again and then tells the
 * listeners. OnTransformChanged goes the other way and derives the anchored position from the
 * local one. Sizes are not stored but computed up the chain of parents on demand.
 */
#include "engine/scene/RectTransform.h"

#include "engine/scene/SceneObject.h"

namespace gh {

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    m_anchoredPosition = {v.x, v.y};
    Vector3 lp = localPosition();
    // No layout value stands behind z, so it is written here; Changed then recomputes x and y and
    // carries this z over.
    SetLocalPositionRaw({lp.x, lp.y, v.z});
    Changed();
}

void RectTransform::SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                              Vector2 anchoredPosition) {
    m_anchorMin = anchorMin;
    m_anchorMax = anchorMax;
    m_pivot = pivot;
    m_sizeDelta = sizeDelta;
    m_anchoredPosition = anchoredPosition;
    Changed();
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower-left corner while the upper-right one stays. With pivot 0.5, size 100 and
    // position 0, changing offsetMin from -50 to -30 gives delta 20, size 80 and position 10, so
    // offsetMax is still 50.
    Vector2 delta = v - offsetMin();
    m_sizeDelta -= delta;
    m_anchoredPosition += Vector2::Scale(delta, Vector2::one() - m_pivot);
    Changed();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 delta = v - offsetMax();
    m_sizeDelta += delta;
    m_anchoredPosition += Vector2::Scale(delta, m_pivot);
    Changed();
}

RectTransform* RectTransform::ParentRect() const {
    return parent() ? parent()->As<RectTransform>() : nullptr;
}

Vector2 RectTransform::ParentSize() const {
    RectTransform* p = ParentRect();
    return p ? p->rect().size() : Vector2();
}

Rect RectTransform::rect() const {
    Vector2 ps = ParentSize();
    // Anchors that are apart add their share of the parent: parent width 400, anchors 0 and 1 and
    // a delta of -20 give 380. With both anchors equal the size is the delta alone.
    Vector2 size = Vector2::Scale(ps, m_anchorMax - m_anchorMin) + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Vector2 ps = ParentSize();
    if (axis == 0)
        m_sizeDelta.x = size - ps.x * (m_anchorMax.x - m_anchorMin.x);
    else
        m_sizeDelta.y = size - ps.y * (m_anchorMax.y - m_anchorMin.y);
    Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.0f : 0.0f;
    if (axis == 0) {
        m_anchorMin.x = m_anchorMax.x = anchor;
        m_sizeDelta.x = size;
        // The anchored position is that of the pivot, hence the part of the size added to the
        // inset. Right edge, inset 10, size 100 and pivot 0.5 give -10 - 50 = -60, which puts the
        // right side at -10.
        m_anchoredPosition.x = end ? -inset - size * (1 - m_pivot.x) : inset + size * m_pivot.x;
    } else {
        m_anchorMin.y = m_anchorMax.y = anchor;
        m_sizeDelta.y = size;
        m_anchoredPosition.y = end ? -inset - size * (1 - m_pivot.y) : inset + size * m_pivot.y;
    }
    Changed();
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    Matrix4x4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = ParentRect();
    if (!p) return {};
    Rect pr = p->rect();
    // The pivot picks the point between the two anchors: for a parent from x = -200 with width
    // 400, anchors 0 and 0.5 and pivot 0.5 give -200 + 400 * 0.25 = -100.
    return {pr.x + pr.width * (m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x),
            pr.y + pr.height * (m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y)};
}

void RectTransform::SyncLocalPosition() {
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    SetLocalPositionRaw({ref.x + m_anchoredPosition.x, ref.y + m_anchoredPosition.y, lp.z});
}

bool RectTransform::TakeRectChange() {
    Rect r = rect();
    if (r == m_cachedRect) return false;
    // The cache is updated before anyone is told, so a listener that sets the same layout again
    // finds no difference and the recursion ends.
    m_cachedRect = r;
    return true;
}

void RectTransform::NotifyDimensionsChanged() {
    SceneObject* go = gameObject();
    if (!go) return;
    // By index: a listener may add components.
    const auto& comps = go->Components();
    for (size_t i = 0; i < comps.size(); ++i)
        if (auto* l = dynamic_cast<RectDimensionsListener*>(comps[i]); l && comps[i]->IsAlive())
            l->OnRectTransformDimensionsChange();
}

void RectTransform::ResyncChildren() {
    for (Transform* c : Children())
        if (auto* rc = c->As<RectTransform>()) {
            // The child's anchor reference depends on this rectangle, so it is placed again even
            // if its own size stays the same.
            rc->SyncLocalPosition();
            // A child whose own rectangle kept its size leaves its subtree where it is.
            if (rc->TakeRectChange()) {
                // Deeper rectangles are settled first, so a listener on the child finds its
                // subtree already placed.
                rc->ResyncChildren();
                rc->NotifyDimensionsChanged();
            }
        }
}

void RectTransform::OnTransformChanged() {
    Vector3 lp = localPosition();
    Vector2 ref = AnchorReference();
    m_anchoredPosition = {lp.x - ref.x, lp.y - ref.y};
}

void RectTransform::OnParentChanged(bool worldPositionStays) {
    // Kept layout values place the rectangle in the new parent; a kept world position is already in
    // the local position and turns into the anchored position right after this.
    if (!worldPositionStays) SyncLocalPosition();
    if (TakeRectChange()) {
        ResyncChildren();
        NotifyDimensionsChanged();
    }
}

void RectTransform::Changed() {
    SyncLocalPosition();
    // Children are placed by this rectangle's size alone, not by where it sits.
    if (TakeRectChange()) {
        ResyncChildren();
        NotifyDimensionsChanged();
    }
}

}  // namespace gh
