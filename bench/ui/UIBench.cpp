/*
 * Times two UI operations over the same kind of scene: finding the graphics under a screen point,
 * and rebuilding image meshes that were marked dirty. Each benchmark builds its own Scene before
 * its loop, and the engine is reset both when the scene is built and when it goes, so the two do
 * not share objects. Besides the total time, each reports the cost of a single graphic.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/device/Screen.h"
#include "engine/loop/Player.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace gh {
namespace {

constexpr int kGraphics = 1000;

// A camera canvas of the demo's kind holding kGraphics images in a 40 x 25 grid of panels.
struct Scene {
    std::vector<Image*> images;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;

    Scene() {
        Player::ResetEngine();
        RegisterEngineComponents();
        Screen::SetSize(1334, 750);
        SceneObject* camGo = SceneObject::Create("UICamera");
        camGo->transform()->SetPosition({0, 0, -100});
        camera = camGo->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 3.75f;
        SceneObject* cgo = SceneObject::Create("Canvas", true);
        canvas = cgo->AddComponent<Canvas>();
        canvas->worldCamera = camera;
        cgo->AddComponent<CanvasScaler>();
        for (int i = 0; i < kGraphics; ++i) {
            SceneObject* go = SceneObject::Create("Img", true);
            go->transform()->SetParent(cgo->transform(), false);
            // Columns are 33 apart and rows 30, less than the 60 x 60 size, so neighbours overlap
            // and one point can lie in several images. Image 41 is column 1, row 1, at (-617,
            // -330).
            go->rectTransform()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {60, 60},
                                           {-650.0f + 33 * (i % 40), -360.0f + 30 * (i / 40)});
            images.push_back(go->AddComponent<Image>());
        }
        // Run here so that this first canvas update stays out of the timed loops.
        Canvas::ForceUpdateCanvases();
    }
    ~Scene() { Player::ResetEngine(); }
};

void BM_RaycastThousandGraphics(benchmark::State& state) {
    Scene scene;
    std::vector<RaycastResult> hits;
    // The middle of the 1334 x 750 screen.
    Vector2 point{667, 375};
    for (auto _ : state) {
        EventSystem::current().RaycastAll(point, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(state.iterations() * kGraphics);
    // Seconds per graphic per raycast (printed with an SI prefix: "114n" is 114 ns).
    state.counters["per_graphic"] = benchmark::Counter(
        kGraphics, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The count from the last raycast; zero would mean the benchmark timed misses only.
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_RaycastThousandGraphics);

void BM_RebuildThousandImageMeshes(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // Marked again in each iteration to give the rebuild work to do; the marking is timed as
        // well.
        for (Image* img : scene.images) img->SetVerticesDirty();
        Graphic::RebuildDirtyGraphics();
    }
    state.SetItemsProcessed(state.iterations() * kGraphics);
    // The inverted rate is time / (iterations * 1000), so an iteration of 2 ms shows as 2u.
    state.counters["per_image"] = benchmark::Counter(
        kGraphics, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RebuildThousandImageMeshes);

}  // namespace
}  // namespace gh
