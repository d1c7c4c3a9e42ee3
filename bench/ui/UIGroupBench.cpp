#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "Register.h"
#include "engine/loop/Player.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/ScrollRect.h"
#include "ui/UIGroup.h"

namespace gh {
namespace {

constexpr float kRow = 80;

// A vertical list of `rows` rows, one a line, cells 400 x 80 in a view of 400 x 600 (9 lines: 9 cells).
struct List {
    UIGroup* group = nullptr;
    long fills = 0;

    explicit List(int rows, const char* name = "List") {
        SceneObject* go = SceneObject::Create(name, true);
        go->rectTransform()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 600}, {0, 0});
        go->AddComponent<ScrollRect>()->movementType = ScrollRect::MovementType::Unrestricted;
        group = go->AddComponent<UIGroup>();
        group->perLine = 1;
        for (const char* child : {"Renderer", "Grid"}) {
            SceneObject* c = SceneObject::Create(child, true);
            c->transform()->SetParent(go->transform(), false);
            c->rectTransform()->SetLayout({0, 1}, {0, 1}, {0, 1}, {400, kRow}, {0, 0});
        }
        group->onInitializeItem = UIGroup::OnInitializeItem(
            std::function<void(SceneObject*, int32_t)>([this](SceneObject*, int32_t) { ++fills; }));
        group->OnInit(rows);
    }

    // Moves the content and tells the list, as the scroll view's event does.
    void ScrollTo(float y) {
        group->grid->SetAnchoredPosition({0, y});
        group->OnScrollValueChanged(group->scrollRect->normalizedPosition());
    }
};

struct Engine {
    Engine() {
        Player::ResetEngine();
        RegisterSystemComponents();
    }
    ~Engine() { Player::ResetEngine(); }
};

double Seconds(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The list's work per frame while it scrolls one row a frame: a list of 100,000 rows beside its
// baseline of 1,000 rows, in one run. Each frame one cell leaves the window and is bound again for the
// row that enters, whatever the length: the ratio stays near 1, and neither cells nor objects grow.
void BM_ScrollOneRowPerFrame(benchmark::State& state) {
    Engine engine;
    List baseline(1000, "Baseline"), large(100000, "Large");
    const size_t objects = ObjectRegistry::LiveCount();
    const long fills = large.fills;
    double baselineSeconds = 0, largeSeconds = 0;
    float y = 0;
    for (auto _ : state) {
        // Both lists move alike; back to the top before the shorter one ends.
        y = y >= kRow * 980 ? 0 : y + kRow;
        baselineSeconds += Seconds([&] { baseline.ScrollTo(y); });
        largeSeconds += Seconds([&] { large.ScrollTo(y); });
        Player::Step(1.0 / 30);
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["us_per_frame_1000_rows"] = 1e6 * baselineSeconds / frames;
    state.counters["us_per_frame_100000_rows"] = 1e6 * largeSeconds / frames;
    state.counters["ratio_100000_to_1000"] = baselineSeconds > 0 ? largeSeconds / baselineSeconds : 0;
    state.counters["cells_100000_rows"] = large.group->grid->childCount();
    state.counters["objects_growth"] =
        static_cast<double>(ObjectRegistry::LiveCount()) - static_cast<double>(objects);
    state.counters["fills_per_frame"] = static_cast<double>(large.fills - fills) / frames;
}
BENCHMARK(BM_ScrollOneRowPerFrame)->Unit(benchmark::kMicrosecond);

// Scrolling within one row: no cell is touched.
void BM_ScrollWithinARow(benchmark::State& state) {
    Engine engine;
    List list(100000);
    list.ScrollTo(8000);
    const long fills = list.fills;
    float y = 8000;
    for (auto _ : state) {
        y = y >= 8079 ? 8000 : y + 1;
        list.ScrollTo(y);
    }
    state.counters["fills"] = static_cast<double>(list.fills - fills);
}
BENCHMARK(BM_ScrollWithinARow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
