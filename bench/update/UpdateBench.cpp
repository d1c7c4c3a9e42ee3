// The hot update of 200 files of 64 KiB from the development server, from the request of the list to the
// hand-over to the game, against curl fetching the list and the same zips (one process, one kept-alive
// connection) and unzip unpacking them (one process). The update runs in-process on the demo package,
// booted as the player boots it, in frames of 1 ms of virtual time, with an entry script that accepts the
// confirmation box at once; both sides use the same server.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Register.h"
#include "ReleasePacker.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/io/FileUtil.h"
#include "engine/log/Log.h"
#include "engine/loop/Player.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/SceneManager.h"
#include "support/DevServerProcess.h"
#include "update/UICheckUpdate.h"

namespace gh {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFiles = 200;

struct UpdateSet {
    fs::path root = bench::ScratchFolder("update");
    std::string version = "1.23";
    bool ok = false;

    UpdateSet() {
        std::error_code ec;
        fs::create_directories(root, ec);
        fs::copy(GAMEHOST_SOURCE_DIR "/demo", root / "app", fs::copy_options::recursive, ec);
        fs::copy_file(GAMEHOST_SOURCE_DIR "/tests/update/fixtures/AcceptingMain.lua",
                      root / "app/Resources/Lua/Main.lua", fs::copy_options::overwrite_existing, ec);
        // A quiet view, and a game that ends the run as soon as it starts.
        std::ofstream(root / "app/Resources/Lua/UI/UICheckUpdate.lua")
            << "return {New = function() return {} end}\n";
        std::ofstream(root / "app/Resources/Lua/Global/LGameMgr.lua")
            << "print('game started') return {Start = function() Application.Quit() end}\n";
        for (int i = 0; i < kFiles; ++i) {
            std::string bytes(size_t{64} << 10, '\0');
            for (size_t k = 0; k < bytes.size(); ++k)
                bytes[k] = static_cast<char>((k * 2654435761u + i) >> 13);
            FileUtil::WriteAll((root / "next/Data" / (std::to_string(i) + ".bin")).string(), bytes);
        }
        std::string error;
        ok = ReleasePacker::BuildUpdateTree((root / "next").string(), version,
                                            (root / "site/Android").string(), nullptr, &error);
    }
    ~UpdateSet() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Fresh(const fs::path& folder) const {
        std::error_code ec;
        fs::remove_all(folder, ec);
        fs::create_directories(folder);
    }
};

// One update through the player: the download folder holds the app's list with an old md5 for every
// file, so all of them are fetched. The time from the list's request (the view logs the base address
// just before it) to the game's start.
std::optional<Clock::duration> UpdateWithPlayer(const UpdateSet& set, const bench::DevServerProcess& server) {
    const fs::path data = set.root / "data";
    set.Fresh(data);
    std::string list = set.version + "\n";
    for (int i = 0; i < kFiles; ++i) list += std::string(32, '0') + " Data/" + std::to_string(i) + ".bin\n";
    FileUtil::WriteAll((data / "Downloads/StreamingAssets/md5files.txt").string(), list);
    std::ofstream(data / "devserver.json")
        << R"({"host": "127.0.0.1", "wsPort": 0, "httpPort": )" << server.httpPort() << "}";
    std::optional<Clock::time_point> asked, started;
    const std::string base = server.Url("/Android/");
    int sink = Log::AddSink([&](LogLevel, std::string_view text) {
        if (!asked && text == base) asked = Clock::now();
        if (text == "game started") started = Clock::now();
    });
    // Boot the package as the player does, and run frames back to back; between frames the loop waits
    // for the network rather than spinning (as a paced frame loop would sleep).
    Player::ResetEngine();
    bool booted = Application::Load((set.root / "app").string(), data.string());
    if (booted) {
        Screen::SetSize(1334, 750);
        Resources::SetRoot((set.root / "app/Resources").string());
        RegisterSystemComponents();
        booted = SceneManager::LoadScene(Application::firstScene());
    }
    for (int frame = 0; booted && frame < 1000000 && !Application::IsQuitRequested(); ++frame) {
        Player::Step(0.001);
        HttpClient::Wait(0.001);
    }
    Player::Shutdown();
    Log::RemoveSink(sink);
    if (!asked || !started) return std::nullopt;
    std::optional<std::string> written =
        FileUtil::ReadAll((data / "Downloads/StreamingAssets/Data/199.bin").string());
    if (!written || written->size() != (size_t{64} << 10)) return std::nullopt;
    return *started - *asked;
}

// The list and the zips with curl, then the zips unpacked with unzip.
void PrepareTools(const UpdateSet& set) {
    const fs::path out = set.root / "tools";
    set.Fresh(out / "zips");
    set.Fresh(out / "Data");
}

bool UpdateWithTools(const UpdateSet& set, const bench::DevServerProcess& server) {
    const fs::path out = set.root / "tools";
    {
        std::ofstream config(out / "curl.conf");
        config << "url = \"" << server.Url("/Android/md5files.txt") << "\"\noutput = \""
               << (out / "md5files.txt").string() << "\"\n";
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = std::to_string(i) + ".zip";
            config << "url = \"" << server.Url("/Android/StreamingAssets/Data/" + name) << "\"\noutput = \""
                   << (out / "zips" / name).string() << "\"\n";
        }
    }
    return bench::RunTool({"curl", "--silent", "--fail", "--config", (out / "curl.conf").string()}) == 0 &&
           bench::RunTool({"unzip", "-qq", "-o", (out / "zips").string() + "/*.zip", "-d",
                           (out / "Data").string()}) == 0 &&
           fs::file_size(out / "Data/199.bin") == (size_t{64} << 10);
}

void BM_UpdateOf200FilesVsCurlAndUnzip(benchmark::State& state) {
    UpdateSet set;
    if (!set.ok) {
        state.SkipWithError("the update tree was not built");
        return;
    }
    bench::DevServerProcess server(set.root.string() + "/site");
    if (!server.httpPort()) {
        state.SkipWithError("the development server did not start");
        return;
    }
    Clock::duration ours{}, tools{};
    for (auto _ : state) {
        std::optional<Clock::duration> update = UpdateWithPlayer(set, server);
        PrepareTools(set);
        auto t0 = Clock::now();
        bool ok = update && UpdateWithTools(set, server);
        auto t1 = Clock::now();
        if (!ok) {
            state.SkipWithError(update ? "curl or unzip failed" : "the update did not finish");
            return;
        }
        ours += *update;
        tools += t1 - t0;
    }
    bench::ReportAgainstBaseline(state, ours, tools, "update_ms", "curl_unzip_ms");
}
BENCHMARK(BM_UpdateOf200FilesVsCurlAndUnzip)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gh
