// Engine frame costs: behaviours with an empty Update, routine resumes, an idle frame.
#include <benchmark/benchmark.h>

#include "engine/loop/Player.h"
#include "engine/loop/Routine.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"

namespace gh {
namespace {

// Times Player::Step under three loads: many behaviours whose Update does nothing, many routines
// that wait for the next frame, and an engine with nothing added as the floor. Each benchmark
// resets the engine before building its scene and again after its loop, because that state is
// shared and leftovers would be charged to the next benchmark.
class Empty : public Behaviour {
    GH_OBJECT(Empty, Behaviour)
public:
    void Update() override {}
};

void BM_FrameWithEmptyBehaviours(benchmark::State& state) {
    Player::ResetEngine();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) SceneObject::Create("b")->AddComponent<Empty>();
    Player::Step(0.016);  // starts
    for (auto _ : state) Player::Step(0.016);
    // kIsRate divides the count by elapsed time and kInvert flips it, giving seconds per
    // behaviour: 10000 updates in 1 ms give 1e-7.
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Player::ResetEngine();
}
BENCHMARK(BM_FrameWithEmptyBehaviours)->Arg(10000);

// Never finishes, so later frames still have all n routines to resume.
Routine Spin() {
    for (;;) co_await NextFrame{};
}

class Host : public Behaviour {
    GH_OBJECT(Host, Behaviour)
};

void BM_RoutineResume(benchmark::State& state) {
    Player::ResetEngine();
    const int n = static_cast<int>(state.range(0));
    Host* h = SceneObject::Create("h")->AddComponent<Host>();
    for (int i = 0; i < n; ++i) h->StartRoutine(Spin());
    for (auto _ : state) Player::Step(0.016);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Player::ResetEngine();
}
BENCHMARK(BM_RoutineResume)->Arg(10000);

void BM_IdleFrame(benchmark::State& state) {
    Player::ResetEngine();
    for (auto _ : state) Player::Step(0.016);
    Player::ResetEngine();
}
BENCHMARK(BM_IdleFrame);

}  // namespace
}  // namespace gh
