// Extraction, digest and md5-list speed: the hot update unpacks the built-in content and every
// downloaded file through UnzipOneFile and compares lists of a few thousand entries at start-up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ZipWriter.h"
#include "update/Md5FileList.h"
#include "util/GameUtils.h"

namespace {

namespace fs = std::filesystem;

// Clears what an earlier run left under this name. The path depends on the name alone, so each
// benchmark uses its own and removes the folder when done.
fs::path Scratch(const char* name) {
    fs::path p = fs::temp_directory_path() / (std::string("gamehost-bench-") + name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Text-like content that deflates as real scripts and templates do.
std::string Content(size_t size, uint32_t seed) {
    static const char* words[] = {"local ", "function ",  "end\n", "return ",
                                  "self.",  "GameUtils.", "= ",    "1, "};
    // A fixed seed gives the same text in every run, which keeps figures comparable, while
    // different seeds give files different text.
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < size) s += words[rng() % 8];
    // The last word can overshoot; the byte rates count on the exact size.
    s.resize(size);
    return s;
}

void BM_UnzipFileByBytes(benchmark::State& state) {
    const int files = static_cast<int>(state.range(0));
    const size_t fileSize = static_cast<size_t>(state.range(1));
    gh::ZipWriter w(true);
    // File 17 becomes Lua/Folder1/File17.lua, with 17 as its seed too.
    for (int i = 0; i < files; ++i)
        w.Add("Lua/Folder" + std::to_string(i % 16) + "/File" + std::to_string(i) + ".lua",
              Content(fileSize, i));
    const std::string zip = w.Finish();
    const std::vector<uint8_t> bytes(zip.begin(), zip.end());
    const fs::path out = Scratch("unzip");
    // The folder is not emptied between iterations, so later ones unpack over the files of the
    // first.
    for (auto _ : state) gh::GameUtils::UnzipFileByBytes(&bytes, out.string());
    // Counts unpacked bytes, not the size of the archive: 200 files of 4096 make 819,200 an
    // iteration.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(files) *
                            static_cast<int64_t>(fileSize));
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * files, benchmark::Counter::kIsRate);
    fs::remove_all(out);
}
// 800 KiB in 200 files brings out the cost per file; 16 MiB in 4 files brings out the cost per
// byte.
BENCHMARK(BM_UnzipFileByBytes)->Args({200, 4096})->Args({4, 4 << 20})->Unit(benchmark::kMillisecond);

void BM_MD5file(benchmark::State& state) {
    const fs::path dir = Scratch("md5");
    const std::string path = (dir / "big.bin").string();
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is hashed.
    std::ofstream(path, std::ios::binary) << Content(static_cast<size_t>(state.range(0)), 7);
    for (auto _ : state) benchmark::DoNotOptimize(gh::GameUtils::MD5file(path));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    fs::remove_all(dir);
}
BENCHMARK(BM_MD5file)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

void BM_CheckFilesNeedUpdate(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    std::string local = "1.23\n", server = "1.23\n";
    for (int i = 0; i < entries; ++i) {
        std::string path = "Lua/Folder" + std::to_string(i % 64) + "/File" + std::to_string(i) + ".lua";
        // Not a real digest, just a distinct number for each entry: 1000000007 for entry 0,
        // 2000000014 for entry 1.
        std::string md5 = std::to_string(1000000007ull * static_cast<unsigned>(i + 1));
        local += md5 + " " + path + "\n";
        // One entry in ten changed on the server.
        server += (i % 10 == 0 ? md5 + "x" : md5) + " " + path + "\n";
    }
    for (auto _ : state) {
        // A new object each time keeps one comparison's state out of the next; its construction is
        // timed too.
        gh::Md5FileList list("1.23", "/nonexistent/");
        // The only call that passes in the local list, so it comes before the comparison; its
        // result is not needed.
        list.IsLocalListCurrent(local);
        benchmark::DoNotOptimize(list.CheckFilesNeedUpdate(server));
    }
    state.SetItemsProcessed(state.iterations() * entries);
}
// With 5000 entries, 500 differ between the lists.
BENCHMARK(BM_CheckFilesNeedUpdate)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
