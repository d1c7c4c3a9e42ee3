// The click sound's road: a one-shot request by path served from the manager's cache, against the
// bare cost of the effects voice playing a clip it already holds. Each frame issues a burst of
// requests; the clips last a tenth of a second, so the voice keeps dropping ended one-shots as well.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Resources.h"
#include "engine/loop/Player.h"
#include "engine/scene/ComponentRegistry.h"
#include "scene/AudioManager.h"

namespace gh {
namespace {

namespace fs = std::filesystem;

constexpr int kBurst = 32;

// A resources folder holding Music/click.wav, made once.
void UseClickFolder() {
    static const fs::path root = [] {
        fs::path dir = fs::temp_directory_path() / "gamehost-bench-audio";
        fs::create_directories(dir / "Music");
        AudioClip* c = AudioClip::Create("click", 4410, 1, 44100);
        std::ofstream(dir / "Music" / "click.wav", std::ios::binary) << c->EncodeToWAV();
        Object::DestroyImmediate(c);
        return dir;
    }();
    Resources::SetRoot(root.string());
}

void BM_OneShotByCachedPath(benchmark::State& state) {
    Player::ResetEngine();
    RegisterEngineComponents();
    UseClickFolder();
    AudioManager* am = AudioManager::Instance();
    am->PlayOneShot("Music/click");
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) am->PlayOneShot("Music/click");
        Player::Step(0.05);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    Resources::SetRoot("");
    Player::ResetEngine();
}
BENCHMARK(BM_OneShotByCachedPath);

void BM_OneShotByClip(benchmark::State& state) {
    Player::ResetEngine();
    RegisterEngineComponents();
    UseClickFolder();
    AudioManager* am = AudioManager::Instance();
    AudioClip* clip = Resources::Load<AudioClip>("Music/click");
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) am->PlayOneShot(clip);
        Player::Step(0.05);
    }
    state.SetItemsProcessed(state.iterations() * kBurst);
    Resources::SetRoot("");
    Player::ResetEngine();
}
BENCHMARK(BM_OneShotByClip);

}  // namespace
}  // namespace gh
