#include <benchmark/benchmark.h>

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

constexpr int kItems = 100000;

// A vertical list of kItems items, 2 a line, cells 100 x 80, a view of 400 x 600 (9 lines: 18 cells).
struct List {
    UIGroup* group = nullptr;
    long fills = 0;

    List() {
        Player::ResetEngine();
        RegisterSystemComponents();
        SceneObject* go = SceneObject::Create("List", true);
        go->rectTransform()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 600}, {0, 0});
        go->AddComponent<ScrollRect>()->movementType = ScrollRect::MovementType::Unrestricted;
        group = go->AddComponent<UIGroup>();
        group->perLine = 2;
        for (const char* name : {"Renderer", "Grid"}) {
            SceneObject* c = SceneObject::Create(name, true);
            c->transform()->SetParent(go->transform(), false);
            c->rectTransform()->SetLayout({0, 1}, {0, 1}, {0, 1}, {200, 80}, {0, 0});
        }
        group->onInitializeItem = UIGroup::OnInitializeItem(
            std::function<void(SceneObject*, int32_t)>([this](SceneObject*, int32_t) { ++fills; }));
        group->OnInit(kItems);
    }
    ~List() { Player::ResetEngine(); }

    // Moves the content and tells the list, as the scroll view's event does.
    void ScrollTo(float y) {
        group->grid->SetAnchoredPosition({0, y});
        group->OnScrollValueChanged(group->scrollRect->normalizedPosition());
    }
};

// Scrolling by one line per step: two cells leave the window and are bound again for the two that
// enter. The counters show that the number of cells and objects does not grow with the distance.
void BM_ScrollALinePerStep(benchmark::State& state) {
    List list;
    const size_t objects = ObjectRegistry::LiveCount();
    float y = 0;
    for (auto _ : state) {
        y += 80;
        if (y > 80.0f * (kItems / 2 - 10)) y = 0;
        list.ScrollTo(y);
    }
    state.counters["cells"] = list.group->grid->childCount();
    state.counters["objects_growth"] =
        static_cast<double>(ObjectRegistry::LiveCount()) - static_cast<double>(objects);
    state.counters["fills_per_step"] =
        static_cast<double>(list.fills) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ScrollALinePerStep)->Unit(benchmark::kMicrosecond);

// Scrolling within one line: no cell is touched.
void BM_ScrollWithinALine(benchmark::State& state) {
    List list;
    list.ScrollTo(8000);
    const long fills = list.fills;
    float y = 8000;
    for (auto _ : state) {
        y = y >= 8079 ? 8000 : y + 1;
        list.ScrollTo(y);
    }
    state.counters["fills"] = static_cast<double>(list.fills - fills);
}
BENCHMARK(BM_ScrollWithinALine)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
