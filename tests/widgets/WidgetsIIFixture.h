#pragma once
// A fresh engine with the system's component types, a 1280 x 720 screen and the window manager's UI
// root: an orthographic UI camera tagged "MainCamera" whose screen pixel (x, y) sees the world point
// (x - 640, y - 360), and "Canvas", a world-space canvas of 1280 x 720 units at the origin (so its
// local coordinates are world coordinates) with "Main" stretched over it.
#include "Register.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "support/EngineFixture.h"
#include "ui/WindowMgr.h"

namespace gh::test {

class WidgetsIITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterSystemComponents();
        Screen::SetSize(1280, 720);
        SceneObject* camGo = SceneObject::Create("UICamera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition({0, 0, -100});
        camera = camGo->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 360;
        SceneObject* canvasGo = SceneObject::Create("Canvas", true);
        canvasGo->rectTransform()->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, {1280, 720}, {0, 0});
        canvas = canvasGo->AddComponent<Canvas>();
        canvas->renderMode = Canvas::RenderMode::WorldSpace;
        canvas->worldCamera = camera;
        // Enabled in the default mode, the canvas placed itself over the screen: put it back.
        canvasGo->transform()->SetPosition({0, 0, 0});
        canvasGo->transform()->SetLocalScale({1, 1, 1});
        main = Rect("Main", canvasGo->transform(), {0, 0});
        main->rectTransform()->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        windows = WindowMgr::Instance();
    }

    // A centred child rect of `parent` (Main when null) of that size at that local position.
    SceneObject* Rect(const char* name, Transform* parent, Vector2 size, Vector2 pos = {}) {
        SceneObject* go = SceneObject::Create(name, true);
        go->transform()->SetParent(parent ? parent : main->transform(), false);
        go->rectTransform()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos);
        return go;
    }
    // The screen point over a world point of the canvas.
    Vector2 ScreenOf(Vector2 world) const {
        Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0});
        return {s.x, s.y};
    }

    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    SceneObject* main = nullptr;
    WindowMgr* windows = nullptr;
};

}  // namespace gh::test
