#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/EnumInfo.h"
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"

namespace gh {

class Camera;
class RectTransform;

// The root of a UI tree. A root canvas in a screen-space mode drives its own rect transform so that it
// covers the screen (or its camera's part of it) at `scaleFactor` screen pixels per canvas unit:
// - overlay: canvas units map to screen pixels directly, origin at the screen's bottom-left corner;
// - camera: the canvas stands `planeDistance` in front of `worldCamera`, facing it, scaled to fill its
//   view (without a camera it behaves as an overlay);
// - world space: the canvas is an ordinary object; `worldCamera` is the camera its events come from.
class Canvas : public Behaviour {
    GH_OBJECT(Canvas, Behaviour)
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
    friend constexpr auto DescribeEnum(RenderMode) {
        return MakeEnumInfo<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                       {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                       {"WorldSpace", RenderMode::WorldSpace}});
    }

    RenderMode renderMode = RenderMode::ScreenSpaceCamera;
    Ref<Camera> worldCamera;
    float planeDistance = 100;
    int sortingOrder = 0;
    bool overrideSorting = false;
    bool pixelPerfect = false;
    float referencePixelsPerUnit = 100;

    template <class B>
    static void Reflect(B& t) {
        t.Field("renderMode", &Canvas::renderMode)
            .Field("worldCamera", &Canvas::worldCamera)
            .Field("planeDistance", &Canvas::planeDistance)
            .Field("sortingOrder", &Canvas::sortingOrder)
            .Field("overrideSorting", &Canvas::overrideSorting)
            .Field("pixelPerfect", &Canvas::pixelPerfect);
    }

    float scaleFactor() const { return m_scaleFactor; }
    // Screen pixels per canvas unit (set by a canvas scaler); re-places a root canvas at once.
    void SetScaleFactor(float f);

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The camera whose screen points reach this canvas: none for overlays.
    Camera* EventCamera() const;
    RectTransform* rectTransform() const;
    // The sorting order that decides between canvases (a nested canvas without override uses its root's).
    int EffectiveSortingOrder();

    // Places this root canvas over the screen (screen-space modes only).
    void UpdateRootLayout();

    // Canvases whose component is enabled on an active object, in the order they were enabled.
    static std::vector<Canvas*> ActiveCanvases();
    // Brings every root canvas up to date with the screen and its scaler, lays out the trees queued
    // for layout (LayoutRebuilder), then rebuilds the meshes of graphics marked dirty. The event system runs
    // it before raycasting, the tween phase after tweens.
    static void ForceUpdateCanvases();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    float m_scaleFactor = 1;
    static inline std::vector<Ref<Canvas>> s_active;
};

}  // namespace gh
