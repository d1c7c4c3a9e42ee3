// The state checks of the character API: HasAnim serves each name's hash from its class cache, against
// the baseline of hashing the name on every check. Both run in each iteration over the same names,
// and the ratio of their times is reported as "speedup".
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/loop/Player.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "scene/MJPlayer.h"

namespace gh {
namespace {

constexpr const char* kController = R"({"format": "gamehost.controller/1", "layers": [{"states": [
  {"name": "mj_idle_standing_loop"}, {"name": "mj_draw_tile_from_wall"}, {"name": "mj_discard_tile_right"},
  {"name": "mj_win_celebration_big"}, {"name": "mj_think_scratch_head"}]}]})";

void BM_HasAnimCachedVsHashed(benchmark::State& state) {
    Player::ResetEngine();
    RegisterEngineComponents();
    AnimatorController* controller = AnimatorController::FromJson(kController, "Bench");
    SceneObject* go = SceneObject::Create("Player");
    auto* animator = go->AddComponent<Animator>();
    animator->SetRuntimeAnimatorController(controller);
    auto* player = go->AddComponent<MJPlayer>();
    player->EntityAnim = animator;
    const std::vector<std::string> names = {"mj_idle_standing_loop", "mj_discard_tile_right",
                                            "mj_win_celebration_big", "mj_missing_state_name"};
    using Clock = std::chrono::steady_clock;
    Clock::duration cached{}, hashed{};
    int found = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 64; ++i)
            for (const std::string& n : names) found += player->HasAnim(n);
        auto t1 = Clock::now();
        for (int i = 0; i < 64; ++i)
            for (const std::string& n : names) found += animator->HasState(0, Animator::StringToHash(n));
        auto t2 = Clock::now();
        cached += t1 - t0;
        hashed += t2 - t1;
    }
    benchmark::DoNotOptimize(found);
    state.counters["speedup"] =
        cached.count() ? static_cast<double>(hashed.count()) / static_cast<double>(cached.count()) : 0;
    Object::DestroyImmediate(controller);
    Player::ResetEngine();
}
BENCHMARK(BM_HasAnimCachedVsHashed);

}  // namespace
}  // namespace gh
