#pragma once
#include "engine/object/Ref.h"
#include "engine/ui/ContentSizeFitter.h"

namespace gh {

// A content-size fitter whose preferred size is capped per axis by `maxWidth` / `maxHeight` (0 or
// less: no cap). Per axis: preferred size with a cap gives min(cap, preferred); minimum size gives the
// minimum size; every other case, unconstrained included, gives the preferred size, so an axis left
// unconstrained still follows its content.
class MaxSizeFitter : public ContentSizeFitter {
    GH_OBJECT(MaxSizeFitter, ContentSizeFitter)
public:
    template <class B>
    static void Reflect(B& t) {
        t.Property("maxWidth", &MaxSizeFitter::maxWidth, &MaxSizeFitter::SetMaxWidth)
            .Property("maxHeight", &MaxSizeFitter::maxHeight, &MaxSizeFitter::SetMaxHeight);
    }

    float maxWidth() const { return m_maxWidth; }
    // Stores the cap and queues the layout.
    void SetMaxWidth(float v);
    float maxHeight() const { return m_maxHeight; }
    void SetMaxHeight(float v);
    // The object's rect transform, looked up once and kept.
    RectTransform* rectTransform();

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void FitAlongAxis(int axis);

    float m_maxWidth = -1;
    float m_maxHeight = -1;
    Ref<RectTransform> m_Rect;
};

}  // namespace gh
