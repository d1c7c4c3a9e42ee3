/*
 * Places screen-space root canvases and keeps the shared list of enabled canvases, s_active, that
 * the static methods walk. OnEnable and OnDisable maintain the list; ForceUpdateCanvases prunes
 * it, lets each root's scaler choose a factor, then calls UpdateRootLayout before the pending
 * layouts and meshes are rebuilt. Whether a canvas is a root is worked out from its parents on
 * each call and not cached, so reparenting or disabling a canvas above needs no notification.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"

namespace gh {

void Canvas::SetScaleFactor(float f) {
    // Written as a negation so that NaN is refused along with zero and negatives; UpdateRootLayout
    // divides by this factor. A refused value leaves the old factor in place.
    if (!(f > 0) || !std::isfinite(f)) return;
    m_scaleFactor = f;
    UpdateRootLayout();
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, so the canvas never counts itself. A disabled canvas above is ignored,
    // which turns the canvases below it into roots.
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Overwrites the result on the way up, so the topmost enabled canvas wins, or this one if
    // there is none above.
    for (const Transform* t = transform()->parent(); t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) root = c;
    return root;
}

int Canvas::EffectiveSortingOrder() {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    return rootCanvas()->sortingOrder;
}

Camera* Canvas::EventCamera() const {
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    Camera* cam = root->worldCamera.Get();
    // Only world space falls back to the main camera. A camera-mode canvas without a camera
    // returns null, just as an overlay does.
    if (root->renderMode == RenderMode::WorldSpace) return cam ? cam : Camera::main();
    return cam;
}

RectTransform* Canvas::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

void Canvas::UpdateRootLayout() {
    RectTransform* rt = rectTransform();
    if (!rt || !isActiveAndEnabled() || renderMode == RenderMode::WorldSpace || !isRootCanvas()) return;
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
    if (cam && !cam->isActiveAndEnabled()) cam = nullptr;
    Rect px = cam ? cam->pixelRect() : Rect(0, 0, float(Screen::width()), float(Screen::height()));
    // A 1920 x 1080 screen at factor 2 gives 960 x 540 canvas units; the local scale of 2 set
    // below stretches them back over the screen.
    Vector2 size{px.width / m_scaleFactor, px.height / m_scaleFactor};
    // The centred pivot is why the positions set below are the centre of the covered area and not
    // its corner.
    rt->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, size, rt->anchoredPosition());
    if (!cam) {
        rt->SetLocalRotation(Quaternion::identity());
        rt->SetLocalScale({m_scaleFactor, m_scaleFactor, m_scaleFactor});
        rt->SetLocalPosition({px.x + px.width * 0.5f, px.y + px.height * 0.5f, 0});
        return;
    }
    const Transform* ct = cam->transform();
    float d = planeDistance;
    // The height the camera sees at distance d. At d = 100 and a 60 degree field of view it is 2 *
    // 100 * tan(30°), about 115.5, so a canvas 540 units high gets a scale of about 0.214.
    float worldHeight = cam->orthographic ? cam->orthographicSize * 2
                                          : 2 * d * std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
    float s = size.y > 0 ? worldHeight / size.y : 1;
    rt->SetLocalRotation(ct->rotation());
    rt->SetLocalScale({s, s, s});
    rt->SetLocalPosition(ct->position() + ct->forward() * d);
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
    std::vector<Canvas*> out;
    out.reserve(s_active.size());
    for (const Ref<Canvas>& c : s_active)
        if (c && c->isActiveAndEnabled()) out.push_back(c.Get());
    return out;
}

void Canvas::ForceUpdateCanvases() {
    // Drop what died since the last update (also after an engine reset).
    std::erase_if(s_active, [](const Ref<Canvas>& c) { return !c; });
    for (Canvas* c : ActiveCanvases()) {
        if (!c->isRootCanvas()) continue;
        // The scaler goes first because the layout below divides by its factor.
        if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->isActiveAndEnabled())
            scaler->Handle();
        // Needed even after the scaler, which skips SetScaleFactor when the factor is unchanged
        // although the screen size may have changed.
        c->UpdateRootLayout();
    }
    // Layout before meshes: the layout passes resize rectangles, which dirties their graphics.
    LayoutRebuilder::RebuildPending();
    Graphic::RebuildDirtyGraphics();
}

void Canvas::OnEnable() {
    bool known = false;
    // Prevents a double entry. Since OnDisable removes the canvas, enabling it again moves it to
    // the end of the list, which is the order EventSystem uses to break sorting ties.
    for (const Ref<Canvas>& c : s_active) known = known || c == this;
    if (!known) s_active.push_back(Ref<Canvas>(this));
    UpdateRootLayout();
}

void Canvas::OnDisable() {
    std::erase_if(s_active, [this](const Ref<Canvas>& c) { return !c || c == this; });
}

void Canvas::LateUpdate() {
    UpdateRootLayout();
}

}  // namespace gh
