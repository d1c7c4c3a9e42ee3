// The Lua host's start-up costs: booting the demo's first scene to its "Main" call, and one full
// state rebuild (Close, NewLuaState, InitStart) with every class published.
#include <benchmark/benchmark.h>

#include "Register.h"
#include "core/LuaManager.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneManager.h"

namespace gh {
namespace {

void BootDemo() {
    Player::ResetEngine();
    Application::Load(GAMEHOST_SOURCE_DIR "/demo", "/tmp/gamehost-bench-data");
    Resources::SetRoot(GAMEHOST_SOURCE_DIR "/demo/Resources");
    RegisterSystemComponents();
}

void BM_SceneLoadToMain(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        BootDemo();
        state.ResumeTiming();
        SceneManager::LoadScene(Application::firstScene());
        Player::Step(0.033);  // the game manager starts: state built and started, Main called
        state.PauseTiming();
        if (LuaManager* host = LuaManager::Existing()) host->Close();
        Player::ResetEngine();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoadToMain)->Unit(benchmark::kMillisecond);

void BM_StateRebuild(benchmark::State& state) {
    BootDemo();
    LuaManager* host = LuaManager::Instance();
    host->InitStart();
    for (auto _ : state) {
        host->Close();
        host->NewLuaState();
        host->InitStart();
    }
    host->Close();
    Player::ResetEngine();
}
BENCHMARK(BM_StateRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gh
