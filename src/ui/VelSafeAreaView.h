#pragma once
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"

namespace gh {

// Keeps its rect transform for fitting it to the safe area. With the whole screen as the safe area
// the fit would be the anchors (0, 0) and (1, 1), so nothing applies it.
class VelSafeAreaView : public Behaviour {
    GH_OBJECT(VelSafeAreaView, Behaviour)
public:
    Ref<RectTransform> target;

    template <class B>
    static void Reflect(B& t) {
        t.Field("target", &VelSafeAreaView::target);
    }

    void Awake() override;

private:
    // Anchors of `target` = the safe area over the screen size.
    void ApplySafeArea();
};

}  // namespace gh
