#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Register.h"
#include "bind/LuaState.h"
#include "core/LuaManager.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/loop/Player.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/UIViewBehaviour.h"
#include "ui/WindowMgr.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 50;

// A view template of kObjects objects: the root and 7 panels of 6 children (images, texts, buttons); its
// script module builds a table and registers click handlers on four buttons.
std::string ViewTemplate() {
    std::string panels;
    for (int p = 0; p < 7; ++p) {
        std::string children;
        for (int c = 0; c < 6; ++c) {
            const char* kind = c % 3 == 0   ? R"({"type": "Image"}, {"type": "Button"})"
                               : c % 3 == 1 ? R"({"type": "Text", "fields": {"text": "label"}})"
                                            : R"({"type": "Image"})";
            children += std::string(c ? "," : "") + R"({"name": "Item)" + std::to_string(c) +
                        R"(", "rect": {"sizeDelta": [80, 40]}, "components": [)" + kind + "]}";
        }
        panels +=
            std::string(p ? "," : "") + R"({"name": "Panel)" + std::to_string(p) +
            R"(", "rect": {"sizeDelta": [300, 200]}, "components": [{"type": "Image"}], "children": [)" +
            children + "]}";
    }
    return R"({"format": "gamehost.template/1", "root": {"name": "UIBench",
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [{"type": "UIViewBehaviour", "fields": {"LuaName": "Bench"}}],
        "children": [)" +
           panels + "]}}";
}

const char* kModule = R"(
local Bench = {} Bench.__index = Bench
function Bench.New() return setmetatable({}, Bench) end
function Bench:Awake(view, go, utils)
    self.view = view
    for _, b in ipairs({"Panel0/Item0", "Panel0/Item3", "Panel3/Item0", "Panel6/Item3"}) do
        view:AddClickCall_L(go.transform:Find(b).gameObject, Bench.OnClick, self)
    end
end
function Bench:OnClick() end
function Bench:OnDestroy() self.view = nil end
return Bench
)";

struct Scene {
    fs::path dir;

    Scene() {
        std::random_device rd;
        dir = fs::temp_directory_path() / ("gamehost-bench-" + std::to_string(rd()));
        Write("Resources/ui/uibench.json", ViewTemplate());
        Write("Resources/Lua/UI/Bench.lua", kModule);
        Write("Resources/Lua/Utils/ViewUtils.lua", "return {}");

        Player::ResetEngine();
        RegisterSystemComponents();
        Application::SetPaths((dir / "app").string(), (dir / "data").string());
        Resources::SetRoot((dir / "Resources").string());
        Screen::SetSize(1334, 750);
        SceneObject* camGo = SceneObject::Create("UICamera");
        camGo->SetTag("MainCamera");
        camGo->transform()->SetPosition({0, 0, -100});
        auto* cam = camGo->AddComponent<Camera>();
        cam->orthographic = true;
        SceneObject* canvasGo = SceneObject::Create("Canvas", true);
        canvasGo->AddComponent<Canvas>()->worldCamera = cam;
        canvasGo->AddComponent<CanvasScaler>();
        SceneObject* main = SceneObject::Create("Main", true);
        main->transform()->SetParent(canvasGo->transform(), false);
        SceneObject::Create("WindowUI", true)->transform()->SetParent(main->transform(), false);
        LuaManager::Instance()->InitStart();
    }
    ~Scene() {
        LuaManager::Instance()->Close();
        Player::ResetEngine();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    // One view opened and closed, and the frame that frees it.
    static void Cycle() {
        WindowMgr* wm = WindowMgr::Instance();
        UIViewBehaviour* v = wm->CreateUIByName("UIBench", false);
        wm->Close(v->GUID);
        Player::Step(1.0 / 30);
    }
};

struct Usage {
    size_t heap, lua, objects, handles;
    static Usage Now() {
        LuaState* lua = LuaManager::Instance()->lua.get();
        lua->LuaGC();
        return {mallinfo2().uordblks,
                static_cast<size_t>(lua->LuaGC(LUA_GCCOUNT, 0)) * 1024 +
                    static_cast<size_t>(lua->LuaGC(LUA_GCCOUNTB, 0)),
                ObjectRegistry::LiveCount(), lua->HandleCount()};
    }
};

void BM_OpenAndCloseAView(benchmark::State& state) {
    Scene scene;
    // The first openings load the template and the module; what stays after them is the baseline.
    for (int i = 0; i < 200; ++i) Scene::Cycle();
    Usage before = Usage::Now();
    for (auto _ : state) Scene::Cycle();
    Usage after = Usage::Now();
    auto growth = [](size_t a, size_t b) { return static_cast<double>(b) - static_cast<double>(a); };
    state.counters["heap_growth_bytes"] = growth(before.heap, after.heap);
    state.counters["lua_growth_bytes"] = growth(before.lua, after.lua);
    state.counters["objects_growth"] = growth(before.objects, after.objects);
    state.counters["handles_growth"] = growth(before.handles, after.handles);
    state.counters["objects_per_view"] = kObjects;
}
// Per-view cost: the time of one iteration (open, bind, register clicks, close, free at frame end).
// The Lua figure moves by up to a few hundred kB either way with the capacity of the binding's weak
// identity table (dead entries go at a collection, the table shrinks only when it is rehashed), so the
// longer run shows whether anything grows with the number of views.
BENCHMARK(BM_OpenAndCloseAView)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndCloseAView)->Iterations(4000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh

namespace gh {
namespace {

// One view opened and closed while 0, 100 and 1,000 others stay open, timed in one run: nothing of an
// open or a close may walk the whole scene (a scene without a game manager used to be walked).
void BM_ViewCycleAgainstOpenViews(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kCycles = 200;
    const int counts[] = {0, 100, 1000};
    double ns[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            Scene scene;
            WindowMgr* wm = WindowMgr::Instance();
            for (int i = 0; i < counts[k]; ++i) wm->CreateUIByName("UIBench", false);
            for (int i = 0; i < 20; ++i) Scene::Cycle();
            // The open and the close are timed; the frame after each (whose updates grow with the
            // views open, as they should) is not.
            for (int i = 0; i < kCycles; ++i) {
                const auto start = Clock::now();
                UIViewBehaviour* v = wm->CreateUIByName("UIBench", false);
                wm->Close(v->GUID);
                ns[k] += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
                Player::Step(1.0 / 30);
            }
        }
    }
    const double n = static_cast<double>(state.iterations()) * kCycles;
    state.counters["us_cycle_0_open"] = ns[0] / n / 1000;
    state.counters["us_cycle_100_open"] = ns[1] / n / 1000;
    state.counters["us_cycle_1000_open"] = ns[2] / n / 1000;
    state.counters["ratio_1000_to_0"] = ns[2] / ns[0];
}
BENCHMARK(BM_ViewCycleAgainstOpenViews)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gh
