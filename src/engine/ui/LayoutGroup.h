#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

namespace gh {

// Base of the components that size and place their children (HorizontalLayoutGroup,
// VerticalLayoutGroup). The children laid out are the active ones with a rect transform, in sibling
// order; a placed child is anchored at the group's top-left corner. The group reports the size its
// children need as its own layout size, so a content-size fitter on it follows its content.
//
// Children added or removed later are not noticed by themselves: a change of a child's own layout
// size (a text, an image) queues the group, otherwise call SetDirty().
class LayoutGroup : public Behaviour,
                    public LayoutSource,
                    public LayoutController,
                    public RectDimensionsListener {
    GH_OBJECT(LayoutGroup, Behaviour)
public:
    struct RectOffset {
        int32_t left = 0, right = 0, top = 0, bottom = 0;
        int32_t horizontal() const { return left + right; }
        int32_t vertical() const { return top + bottom; }
    };

    template <class B>
    static void Reflect(B& t) {
        t.Property("padding", &LayoutGroup::PaddingVector, &LayoutGroup::SetPaddingVector)
            .Property("childAlignment", &LayoutGroup::childAlignment, &LayoutGroup::SetChildAlignment);
    }

    const RectOffset& padding() const { return m_Padding; }
    void SetPadding(RectOffset p);
    TextAnchor childAlignment() const { return m_ChildAlignment; }
    void SetChildAlignment(TextAnchor a);
    // Template form of the padding: [left, right, top, bottom].
    Vector4 PaddingVector() const;
    void SetPaddingVector(Vector4 v);
    RectTransform* rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return m_RectChildren; }

    // Collects the children to lay out; subclasses then compute their sizes.
    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return m_TotalMinSize[0]; }
    float preferredWidth() const override { return m_TotalPreferredSize[0]; }
    float flexibleWidth() const override { return m_TotalFlexibleSize[0]; }
    float minHeight() const override { return m_TotalMinSize[1]; }
    float preferredHeight() const override { return m_TotalPreferredSize[1]; }
    float flexibleHeight() const override { return m_TotalFlexibleSize[1]; }

    // Queues the layout of this group's tree.
    void SetDirty();

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

protected:
    float GetTotalMinSize(int axis) const { return m_TotalMinSize[axis]; }
    float GetTotalPreferredSize(int axis) const { return m_TotalPreferredSize[axis]; }
    float GetTotalFlexibleSize(int axis) const { return m_TotalFlexibleSize[axis]; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // Where content of `requiredSpaceWithoutPadding` starts along the axis, by the child alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // 0, 0.5 or 1: left / centre / right, or top / middle / bottom.
    float GetAlignmentOnAxis(int axis) const;
    // Places a child `pos` from the group's left (axis 0) or top (axis 1) edge with `size` along it.
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size);
    // The same keeping the child's size.
    static void SetChildAlongAxis(RectTransform* rect, int axis, float pos);

    RectOffset m_Padding;
    TextAnchor m_ChildAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> m_RectChildren;

private:
    float m_TotalMinSize[2] = {0, 0};
    float m_TotalPreferredSize[2] = {0, 0};
    float m_TotalFlexibleSize[2] = {0, 0};
};

}  // namespace gh
