#pragma once
#include "engine/scene/Behaviour.h"

namespace gh {

// Fits the background image on its object over the whole canvas when created: centred on its parent
// and sized, at the image's own aspect, so that it covers the canvas of ScreenRatioInfo (the part
// beyond the canvas on one axis is cut by whatever clips the canvas). It fits once; later changes of
// the sprite or the screen do not refit it.
class UIBackGroundSet : public Behaviour {
    GH_OBJECT(UIBackGroundSet, Behaviour)
public:
    bool JustFullScreen = false;  // the canvas size exactly, whatever the aspect
    bool UseImageRatio = true;    // the aspect of the sprite's whole texture
    float UseRatio = 1.778f;      // the aspect otherwise (overwritten with the texture's)

    template <class B>
    static void Reflect(B& t) {
        t.Field("JustFullScreen", &UIBackGroundSet::JustFullScreen)
            .Field("UseImageRatio", &UIBackGroundSet::UseImageRatio)
            .Field("UseRatio", &UIBackGroundSet::UseRatio);
    }

    void Awake() override;
};

}  // namespace gh
