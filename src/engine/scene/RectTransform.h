#pragma once
#include "engine/math/Rect.h"
#include "engine/object/EnumInfo.h"
#include "engine/scene/Transform.h"

namespace gh {

// Implemented by components that follow the size of their object's rectangle (graphics rebuild their
// mesh, scroll views re-clamp their content).
class RectDimensionsListener {
public:
    virtual ~RectDimensionsListener() = default;
    virtual void OnRectTransformDimensionsChange() = 0;
};

// The transform of UI objects: a rectangle placed relative to its parent's rectangle by anchors (as
// fractions of the parent), a pivot (as a fraction of itself), a size delta (size minus the anchors'
// span) and the anchored position (pivot relative to the anchor reference point).
//
// The layout values are the truth for x and y: whenever they or the parent's rectangle change, the
// local position is recomputed from them (children follow at once). Writing the local position
// directly moves the anchored position instead.
class RectTransform : public Transform {
    GH_OBJECT(RectTransform, Transform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    friend constexpr auto DescribeEnum(Axis) {
        return MakeEnumInfo<Axis>("Axis", {{"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}});
    }
    friend constexpr auto DescribeEnum(Edge) {
        return MakeEnumInfo<Edge>(
            "Edge",
            {{"Left", Edge::Left}, {"Right", Edge::Right}, {"Top", Edge::Top}, {"Bottom", Edge::Bottom}});
    }

    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v) {
        m_anchorMin = v;
        Changed();
    }
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v) {
        m_anchorMax = v;
        Changed();
    }
    Vector2 pivot() const { return m_pivot; }
    // Keeps the anchored position, so the rectangle moves around its new pivot.
    void SetPivot(Vector2 v) {
        m_pivot = v;
        Changed();
    }
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v) {
        m_sizeDelta = v;
        Changed();
    }
    Vector2 anchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 v) {
        m_anchoredPosition = v;
        Changed();
    }
    Vector3 anchoredPosition3D() const {
        return {m_anchoredPosition.x, m_anchoredPosition.y, localPosition().z};
    }
    void SetAnchoredPosition3D(Vector3 v);

    // Corners of the rectangle relative to the anchor corners.
    Vector2 offsetMin() const { return m_anchoredPosition - Vector2::Scale(m_sizeDelta, m_pivot); }
    void SetOffsetMin(Vector2 v);
    Vector2 offsetMax() const {
        return m_anchoredPosition + Vector2::Scale(m_sizeDelta, Vector2::one() - m_pivot);
    }
    void SetOffsetMax(Vector2 v);

    // Sets every layout value at once, then places the rectangle in its parent.
    void SetLayout(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                   Vector2 anchoredPosition);

    // The parent's rectangle size (zero when the parent is no rect transform).
    Vector2 ParentSize() const;
    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // Keeps the anchors and sets the size along one axis (0 = horizontal, 1 = vertical).
    void SetSizeWithCurrentAnchors(int axis, float size);
    void SetSizeWithCurrentAnchors(Axis axis, float size) {
        SetSizeWithCurrentAnchors(static_cast<int>(axis), size);
    }
    // Anchors the rectangle to one edge of the parent, `inset` away from it, with `size` along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // World-space corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;

    // The point of the parent's rectangle (in the parent's local space) that the anchored position is
    // measured from.
    Vector2 AnchorReference() const;
    // The parent as a rect transform (null when it is a plain transform or absent).
    RectTransform* ParentRect() const;

    // Tells the object's dimension listeners that the local rectangle changed.
    void NotifyDimensionsChanged();

protected:
    // The local position is the truth; the anchored position follows it.
    void OnTransformChanged() override;
    void OnParentChanged(bool worldPositionStays) override;

private:
    void SyncLocalPosition();  // local position from the anchored position
    void ResyncChildren();     // children follow this rectangle
    void Changed();
    // Whether rect() differs from what listeners were last told; updates the cache.
    bool TakeRectChange();
    Rect m_cachedRect{-50, -50, 100, 100};
    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100, 100};
    Vector2 m_anchoredPosition;
};

}  // namespace gh
