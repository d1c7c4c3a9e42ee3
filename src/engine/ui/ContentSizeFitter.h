#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/LayoutInterfaces.h"

namespace gh {

// Sizes its own rectangle to the layout size of its object (LayoutUtility), per axis: not at all
// (Unconstrained), to the minimum or to the preferred size, keeping the anchors. It runs in the
// layout passes of its layout root; changing a setting, enabling it or a change of its rectangle
// queues it (LayoutRebuilder).
class ContentSizeFitter : public Behaviour, public LayoutController, public RectDimensionsListener {
    GH_OBJECT(ContentSizeFitter, Behaviour)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    template <class B>
    static void Reflect(B& t) {
        t.Property("horizontalFit", &ContentSizeFitter::horizontalFit, &ContentSizeFitter::SetHorizontalFit)
            .Property("verticalFit", &ContentSizeFitter::verticalFit, &ContentSizeFitter::SetVerticalFit);
    }

    FitMode horizontalFit() const { return m_HorizontalFit; }
    void SetHorizontalFit(FitMode m);
    FitMode verticalFit() const { return m_VerticalFit; }
    void SetVerticalFit(FitMode m);
    RectTransform* rectTransform() const;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool IsSelfController() const final { return true; }

    void OnEnable() override { SetDirty(); }
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetDirty(); }

protected:
    // Queues the layout of this object (nothing while the component is off).
    void SetDirty();
    // The size along `axis` (0 horizontal, 1 vertical) by that axis's fit mode.
    void HandleSelfFittingAlongAxis(int axis);

    FitMode m_HorizontalFit = FitMode::Unconstrained;
    FitMode m_VerticalFit = FitMode::Unconstrained;
};

}  // namespace gh
