// Loading a packed asset archive and fetching every asset once, against the bare cost of reading the
// same zip with a plain libarchive loop (the floor any archive reader pays: every entry's bytes in
// memory at once). Two archives of 200 assets, about 5 MiB each: raw data (the archive layer's own
// overhead), and a mix with PNG textures and sprites (the plain loop then decodes the images too).
#include <benchmark/benchmark.h>

#include <archive.h>
#include <archive_entry.h>
#include <stb_image.h>

#include <random>
#include <vector>

#include "ArchivePacker.h"
#include "engine/content/AssetArchive.h"
#include "engine/loop/Player.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/render/Texture2D.h"

namespace gh {
namespace {

std::string RandomBytes(std::mt19937& rng, size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

const std::string& RawArchive() {
    static const std::string bytes = [] {
        std::mt19937 rng(7);
        ArchivePacker p;
        for (int i = 0; i < 200; ++i)
            p.Add("blob" + std::to_string(i), "TextAsset", "blob" + std::to_string(i) + ".bytes",
                  RandomBytes(rng, 26 * 1024));
        return p.Build();
    }();
    return bytes;
}

const std::string& MixedArchive() {
    static const std::string bytes = [] {
        std::mt19937 rng(11);
        ArchivePacker p;
        // 40 noisy 128x128 textures (~64 KiB of PNG each), a sprite of each, 120 texts of 22 KiB.
        for (int i = 0; i < 40; ++i) {
            auto* tex = new Texture2D(128, 128);
            for (auto& px : tex->pixels()) px = Color32(rng(), rng(), rng(), 255);
            std::string name = "tex" + std::to_string(i);
            p.AddTexture(name, tex->EncodeToPNG());
            Object::DestroyImmediate(tex);
            p.AddSprite(name + "_s", name + ".png", Rect(0, 0, 64, 64));
        }
        for (int i = 0; i < 120; ++i) p.AddText("text" + std::to_string(i), RandomBytes(rng, 22 * 1024));
        return p.Build();
    }();
    return bytes;
}

// Every entry read into memory, images decoded: what the archive layer must at least do. With
// `keep` the entries stay in memory until the end, as the assets of a loaded archive do; without it
// each entry's buffer is dropped (and reused, cache-warm) before the next.
size_t PlainLoop(const std::string& zip, bool decodeImages, bool keep) {
    std::vector<std::string> kept;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    archive_read_open_memory(a, zip.data(), zip.size());
    archive_entry* e;
    size_t total = 0;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        std::string data;
        data.reserve(static_cast<size_t>(archive_entry_size(e)));
        const void* block;
        size_t size;
        la_int64_t offset;
        while (archive_read_data_block(a, &block, &size, &offset) == ARCHIVE_OK)
            data.append(static_cast<const char*>(block), size);
        std::string name = archive_entry_pathname(e);
        if (decodeImages && name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            int w, h, c;
            stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(data.data()),
                                                static_cast<int>(data.size()), &w, &h, &c, 4);
            total += static_cast<size_t>(w) * h;
            stbi_image_free(px);
        }
        total += data.size();
        if (keep) kept.push_back(std::move(data));
    }
    archive_read_free(a);
    return total;
}

size_t LoadAndFetchAll(const std::string& zip) {
    AssetArchive* archive = AssetArchive::LoadFromMemory(zip);
    size_t n = archive->LoadAllAssets(Object::StaticType()).size();
    archive->Unload(true);
    ObjectRegistry::FreeDead();
    return n;
}

void BM_PlainLibarchiveLoop_Raw(benchmark::State& state) {
    const std::string& zip = RawArchive();
    for (auto _ : state) benchmark::DoNotOptimize(PlainLoop(zip, false, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zip.size()));
}
BENCHMARK(BM_PlainLibarchiveLoop_Raw)->Unit(benchmark::kMillisecond);

void BM_PlainLibarchiveLoopDropping_Raw(benchmark::State& state) {
    const std::string& zip = RawArchive();
    for (auto _ : state) benchmark::DoNotOptimize(PlainLoop(zip, false, false));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zip.size()));
}
BENCHMARK(BM_PlainLibarchiveLoopDropping_Raw)->Unit(benchmark::kMillisecond);

void BM_AssetArchiveLoadAndFetchAll_Raw(benchmark::State& state) {
    Player::ResetEngine();
    const std::string& zip = RawArchive();
    for (auto _ : state) benchmark::DoNotOptimize(LoadAndFetchAll(zip));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zip.size()));
    Player::ResetEngine();
}
BENCHMARK(BM_AssetArchiveLoadAndFetchAll_Raw)->Unit(benchmark::kMillisecond);

void BM_PlainLibarchiveLoop_Mixed(benchmark::State& state) {
    const std::string& zip = MixedArchive();
    for (auto _ : state) benchmark::DoNotOptimize(PlainLoop(zip, true, true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zip.size()));
}
BENCHMARK(BM_PlainLibarchiveLoop_Mixed)->Unit(benchmark::kMillisecond);

void BM_AssetArchiveLoadAndFetchAll_Mixed(benchmark::State& state) {
    Player::ResetEngine();
    const std::string& zip = MixedArchive();
    for (auto _ : state) benchmark::DoNotOptimize(LoadAndFetchAll(zip));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * zip.size()));
    Player::ResetEngine();
}
BENCHMARK(BM_AssetArchiveLoadAndFetchAll_Mixed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gh
