#pragma once
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace gh::test {

// The layout of the demo scene: an orthographic UI camera at z = -100 looking at a canvas in
// "screen space - camera" mode, scaled to a 1334 x 750 reference by height.
struct UIScene {
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;

    explicit UIScene(int screenW = 1334, int screenH = 750, bool overlay = false) {
        Screen::SetSize(screenW, screenH);
        SceneObject* camGo = SceneObject::Create("UICamera");
        camGo->transform()->SetPosition({0, 0, -100});
        camera = camGo->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 3.75f;
        SceneObject* canvasGo = SceneObject::Create("Canvas", true);
        canvas = canvasGo->AddComponent<Canvas>();
        canvas->renderMode =
            overlay ? Canvas::RenderMode::ScreenSpaceOverlay : Canvas::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = camera;
        scaler = canvasGo->AddComponent<CanvasScaler>();
        scaler->matchWidthOrHeight = 1;
        Canvas::ForceUpdateCanvases();
    }
    RectTransform* root() const { return canvas->rectTransform(); }

    // A child rect of `parent` (the canvas when null), centred with the given size and position.
    static SceneObject* Rect(const char* name, Transform* parent, Vector2 size, Vector2 pos = {}) {
        SceneObject* go = SceneObject::Create(name, true);
        go->transform()->SetParent(parent, false);
        go->rectTransform()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
        return go;
    }
    SceneObject* Rect(const char* name, Vector2 size, Vector2 pos = {}) const {
        return Rect(name, root(), size, pos);
    }

    // The screen point over a canvas-local point.
    Vector2 ScreenOf(Vector2 canvasLocal) const {
        Vector3 world = root()->TransformPoint({canvasLocal.x, canvasLocal.y, 0});
        // Overlay canvases are laid out in screen pixels.
        if (!canvas->EventCamera()) return {world.x, world.y};
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

}  // namespace gh::test
