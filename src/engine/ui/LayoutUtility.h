#pragma once

namespace gh {

class RectTransform;

// The layout sizes of an object as its layout sources report them (LayoutSource): per property, the
// value of the source of the highest priority with an opinion, the largest among equals, 0 when none
// has one. The preferred size is never below the minimum. Disabled sources and inactive objects count
// as none.
class LayoutUtility {
public:
    // axis 0: horizontal, 1: vertical.
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetFlexibleWidth(const RectTransform* rect) { return GetFlexibleSize(rect, 0); }
    static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleHeight(const RectTransform* rect) { return GetFlexibleSize(rect, 1); }
};

}  // namespace gh
