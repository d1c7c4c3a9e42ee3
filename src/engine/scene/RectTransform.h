#pragma once
#include "engine/math/Rect.h"
#include "engine/scene/Transform.h"

namespace gh {

// The transform of UI objects: a rectangle placed relative to its parent's rectangle by anchors (as
// fractions of the parent), a pivot (as a fraction of itself), a size delta (size minus the anchors'
// span) and the anchored position (pivot relative to the anchor reference point).
class RectTransform : public Transform {
    GH_OBJECT(RectTransform, Transform)
public:
    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v) { m_anchorMin = v; Changed(); }
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v) { m_anchorMax = v; Changed(); }
    Vector2 pivot() const { return m_pivot; }
    void SetPivot(Vector2 v) { m_pivot = v; Changed(); }
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v) { m_sizeDelta = v; Changed(); }
    Vector2 anchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) { m_anchoredPosition = v; Changed(); }
    Vector3 anchoredPosition3D() const { return {m_anchoredPosition.x, m_anchoredPosition.y, localPosition().z}; }
    void SetAnchoredPosition3D(Vector3 v);

    // Corners of the rectangle relative to the anchor corners.
    Vector2 offsetMin() const { return m_anchoredPosition - Vector2::Scale(m_sizeDelta, m_pivot); }
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const { return m_anchoredPosition + Vector2::Scale(m_sizeDelta, Vector2::one() - m_pivot); }
    void SetOffsetMax(Vector2 v);

    // Sets every layout value at once, then places the rectangle in its parent.
    void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta, Vector2 anchoredPosition);

    // The parent's rectangle size (zero when the parent is no rect transform).
    Vector2 ParentSize() const;
    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // Keeps the anchors and sets the size along one axis (0 = horizontal, 1 = vertical).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // World-space corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;

    // The point of the parent's rectangle (in the parent's local space) that the anchored position is
    // measured from.
    Vector2 AnchorReference() const;

protected:
    // The local position is the truth; the anchored position follows it.
    void OnTransformChanged() override;

private:
    void SyncLocalPosition();  // local position from the anchored position
    void ResyncChildren();     // children follow this rectangle
    void Changed();
    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100, 100};
    Vector2 m_anchoredPosition;
};

}  // namespace gh
