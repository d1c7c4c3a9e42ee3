// Timer manager costs with 10,000 live named timers and intervals: an idle frame (nothing due), and
// setting and clearing one named timer among them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/TimerMgr.h"
#include "engine/loop/Player.h"
#include "engine/scene/ComponentRegistry.h"

namespace gh {
namespace {

constexpr int kLive = 10000;

std::vector<std::string> Names(const char* prefix, int n) {
    std::vector<std::string> names;
    names.reserve(n);
    for (int i = 0; i < n; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

// Half one-shots, half intervals, all due far in the future.
TimerMgr* FillManager() {
    Player::ResetEngine();
    TimerMgr* mgr = TimerMgr::Instance();
    for (const std::string& n : Names("timer_", kLive / 2)) mgr->SetTimer(n, 1e6f, [] {});
    for (const std::string& n : Names("interval_", kLive / 2)) mgr->SetInterval(n, 1e6f, [] {});
    Player::Step(0.016);
    return mgr;
}

void BM_TimerFrame(benchmark::State& state) {
    FillManager();
    for (auto _ : state) Player::Step(0.016);
    state.counters["ns_per_timer"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kLive,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Player::ResetEngine();
}
BENCHMARK(BM_TimerFrame);

// The idle frame alone, to subtract from the figure above.
void BM_EmptyFrame(benchmark::State& state) {
    Player::ResetEngine();
    TimerMgr::Instance();
    for (auto _ : state) Player::Step(0.016);
    Player::ResetEngine();
}
BENCHMARK(BM_EmptyFrame);

void BM_SetAndClearTimer(benchmark::State& state) {
    TimerMgr* mgr = FillManager();
    std::vector<std::string> names = Names("extra_", 1024);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& n = names[i++ & 1023];
        mgr->SetTimer(n, 5, [] {});
        mgr->ClearTimer(n);
    }
    state.counters["ns_per_set_clear_pair"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Player::ResetEngine();
}
BENCHMARK(BM_SetAndClearTimer);

// An idle frame with no timer and with 100,000 live ones (none due), timed in turns in one run: the
// ratio says whether waiting timers cost anything while nothing is due.
void BM_IdleFrameAgainstNoTimers(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kMany = 100000, kFrames = 200;
    double none = 0, many = 0;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            Player::ResetEngine();
            TimerMgr* mgr = TimerMgr::Instance();
            if (side == 1)
                for (int i = 0; i < kMany; ++i) mgr->SetTimer("t" + std::to_string(i), 1e6f, [] {});
            Player::Step(0.016);
            const auto start = Clock::now();
            for (int f = 0; f < kFrames; ++f) Player::Step(0.016);
            (side ? many : none) += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        }
    }
    const double iterations = static_cast<double>(state.iterations()) * kFrames;
    state.counters["ns_frame_no_timers"] = none / iterations;
    state.counters["ns_frame_100k_timers"] = many / iterations;
    state.counters["ratio"] = many / none;
    Player::ResetEngine();
}
BENCHMARK(BM_IdleFrameAgainstNoTimers)->Unit(benchmark::kMillisecond)->Iterations(3);

// Replacing a live one-shot under its name: a clear and a set in one call.
void BM_ReplaceTimer(benchmark::State& state) {
    TimerMgr* mgr = FillManager();
    std::vector<std::string> names = Names("timer_", 1024);
    size_t i = 0;
    for (auto _ : state) mgr->SetTimer(names[i++ & 1023], 1e6f, [] {});
    Player::ResetEngine();
}
BENCHMARK(BM_ReplaceTimer);

}  // namespace
}  // namespace gh
