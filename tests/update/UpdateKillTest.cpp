// The player killed at several points of a hot update, then started again on the same data folder: it
// converges, and at no point does a file count as updated (its new md5 in the list on disk) that was not
// fully unpacked and verified. The player runs as a child process (the demo package with an entry
// script that accepts every confirmation box); the update server is the loopback server, served by this
// test's own loop while the child runs.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ReleasePacker.h"
#include "devserver/LoopbackHttpServer.h"
#include "engine/io/FileUtil.h"
#include "support/EngineFixture.h"
#include "update/UICheckUpdate.h"
#include "update/UpdateFixture.h"

extern char** environ;

namespace gh {
namespace {

namespace fs = std::filesystem;
using Reply = LoopbackHttpServer::Reply;

// Bytes that do not compress, so that writing them takes a while.
std::string Noise(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// A run of the player; Poll serves the server and reads its output while it lives.
class Player {
public:
    Player(const std::vector<std::string>& args) {
        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        m_out = out[0];
        fcntl(m_out, F_SETFL, O_NONBLOCK);
    }
    ~Player() {
        Kill();
        if (m_out >= 0) close(m_out);
    }
    bool Running() {
        if (m_pid < 0) return false;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) m_pid = -1;
        return m_pid >= 0;
    }
    void Kill() {
        if (m_pid < 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    // Reads what the player printed so far.
    void Read() {
        char buf[4096];
        for (ssize_t n; (n = read(m_out, buf, sizeof buf)) > 0;) output.append(buf, static_cast<size_t>(n));
    }
    std::string output;

private:
    pid_t m_pid = -1;
    int m_out = -1;
};

class UpdateKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(GAMEHOST_SOURCE_DIR "/demo", app(), fs::copy_options::recursive);
        fs::copy_file(GAMEHOST_TEST_DIR "/update/fixtures/AcceptingMain.lua",
                      app() + "/Resources/Lua/Main.lua", fs::copy_options::overwrite_existing);
        // The built-in content: many files, so unpacking them takes a while.
        for (int i = 0; i < 24; ++i) dir.Write("base/Data/f" + std::to_string(i), Noise(256 << 10, i));
        dir.Write("base/Lua/Global/LGameMgr.lua",
                  "print('game started: built-in') return {Start = function() end}");
        std::string error;
        std::optional<std::string> res =
            ReleasePacker::BuildResZip((dir.path() / "base").string(), "1.23", &error);
        ASSERT_TRUE(res) << error;
        dir.Write("app/StreamingAssets/Res.zip", *res);
        // The server's content: three of the files changed, and the game script.
        fs::copy(dir.path() / "base", dir.path() / "next", fs::copy_options::recursive);
        for (int i : {3, 11, 19}) dir.Write("next/Data/f" + std::to_string(i), Noise(1 << 20, 100 + i));
        // The updated game ends the run as soon as it starts.
        dir.Write("next/Lua/Global/LGameMgr.lua",
                  "print('game started: updated') return {Start = function() Application.Quit() end}");
        ASSERT_TRUE(ReleasePacker::BuildUpdateTree((dir.path() / "next").string(), "1.23",
                                                   (dir.path() / "site" / "Android").string(), nullptr,
                                                   &error))
            << error;
        server.ServeFolder((dir.path() / "site").string());
        server.SetKeepAlive(true);
        // The changed files arrive in slow pieces, so that a kill can fall inside a download.
        for (const std::string path : {"Data/f3", "Data/f11", "Data/f19"}) {
            const std::string zip = *FileUtil::ReadAll((dir.path() / "site/Android").string() + "/" +
                                                       UICheckUpdate::ZipPath(path));
            server.Route("/Android/" + UICheckUpdate::ZipPath(path), [zip](const auto&) {
                Reply r = Reply::Text(zip);
                r.bytesPerPoll = 64 << 10;
                return r;
            });
        }
        server.OnRequest = [this](const LoopbackHttpServer::Request& r, int) {
            requested.push_back(r.target);
        };
        for (const auto& [md5, path] :
             Entries(*FileUtil::ReadAll((dir.path() / "site/Android/md5files.txt").string())))
            serverMd5[path] = md5;
        dir.Write("data/devserver.json",
                  R"({"host": "127.0.0.1", "wsPort": 0, "httpPort": )" + std::to_string(server.port()) + "}");
    }

    std::string app() const { return (dir.path() / "app").string(); }
    std::string Downloads() const { return (dir.path() / "data/Downloads/StreamingAssets/").string(); }

    static std::vector<std::pair<std::string, std::string>> Entries(const std::string& list) {
        std::vector<std::pair<std::string, std::string>> out;
        size_t start = 0;
        while (start < list.size()) {
            size_t end = list.find('\n', start);
            if (end == std::string::npos) end = list.size();
            std::string line = list.substr(start, end - start);
            size_t space = line.find(' ');
            if (space != std::string::npos) out.emplace_back(line.substr(0, space), line.substr(space + 1));
            start = end + 1;
        }
        return out;
    }

    // Runs the player until it ends or `killNow` says so; true when it was killed.
    bool Run(const std::function<bool(const Player&)>& killNow) {
        Player player({GAMEHOST_PLAYER, "--app", app(), "--data", (dir.path() / "data").string(), "--dt",
                       "0.02", "--frames", "1000000"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (player.Running() && std::chrono::steady_clock::now() < deadline) {
            server.Serve(1);
            player.Read();
            if (killNow(player)) {
                player.Kill();
                player.Read();
                output = player.output;
                return true;
            }
        }
        player.Kill();
        player.Read();
        output = player.output;
        return false;
    }

    // No entry of the list on disk carries the server's new md5 without its file having it.
    void ExpectNothingCountsThatIsNotInstalled(const std::string& when) {
        std::optional<std::string> list = FileUtil::ReadAll(Downloads() + "md5files.txt");
        if (!list) return;
        for (const auto& [md5, path] : Entries(*list)) {
            auto listed = serverMd5.find(path);
            if (listed == serverMd5.end() || listed->second != md5) continue;
            std::optional<std::string> bytes = FileUtil::ReadAll(Downloads() + path);
            ASSERT_TRUE(bytes) << when << ": " << path << " counts as updated but is missing";
            EXPECT_EQ(test::Md5(*bytes), md5) << when << ": " << path << " counts as updated but is not";
        }
    }

    test::TempDir dir;
    LoopbackHttpServer server;
    std::vector<std::string> requested;
    std::map<std::string, std::string> serverMd5;
    std::string output;
};

TEST_F(UpdateKillTest, KilledAtAnyPointItConvergesAndNeverCountsWhatItDidNotInstall) {
    auto requests = [this](const std::string& target) {
        size_t n = 0;
        for (const std::string& r : requested) n += r == target;
        return n;
    };
    // The server list is in path order: f11, f19, f3, then the game script.
    const std::string first = "/Android/" + UICheckUpdate::ZipPath("Data/f11");
    const std::string second = "/Android/" + UICheckUpdate::ZipPath("Data/f19");
    const std::string third = "/Android/" + UICheckUpdate::ZipPath("Data/f3");
    const std::string last = "/Android/" + UICheckUpdate::ZipPath("Lua/Global/LGameMgr.lua");
    size_t polls = 0;
    // Where each run is cut short, in the order of the update's steps.
    struct Point {
        const char* name;
        std::function<bool(const Player&)> now;
    } points[] = {
        {"while unpacking the built-in content",
         [](const Player& p) { return p.output.find("Res.zip") != std::string::npos; }},
        {"once the list was asked for", [&](const Player&) { return requests("/Android/md5files.txt") > 0; }},
        {"inside the first download", [&](const Player&) { return requests(first) > 0 && ++polls > 4; }},
        {"as the second file is asked for", [&](const Player&) { return requests(second) > 0; }},
        {"inside the third download", [&](const Player&) { return requests(third) > 0 && ++polls > 8; }},
        {"while the last file is installed",
         [&](const Player&) { return requests(last) > 0 && ++polls > 2; }},
    };
    int kills = 0;
    for (const Point& point : points) {
        requested.clear();
        polls = 0;
        const bool killed = Run(point.now);
        if (killed) ++kills;
        ExpectNothingCountsThatIsNotInstalled(point.name);
        if (!killed) break;  // it finished before that point
    }
    EXPECT_GE(kills, 4) << "the runs ended before the points they were to be cut at";
    // A last start, left to finish: everything the server lists is installed and the game runs.
    requested.clear();
    ASSERT_FALSE(Run([](const Player&) { return false; })) << output;
    EXPECT_NE(output.find("game started: updated"), std::string::npos) << output;
    std::optional<std::string> list = FileUtil::ReadAll(Downloads() + "md5files.txt");
    ASSERT_TRUE(list);
    for (const auto& [path, md5] : serverMd5) {
        std::optional<std::string> bytes = FileUtil::ReadAll(Downloads() + path);
        ASSERT_TRUE(bytes) << path;
        EXPECT_EQ(test::Md5(*bytes), md5) << path;
        EXPECT_NE(list->find(md5 + " " + path + "\n"), std::string::npos) << path;
    }
    // No scratch download or partial file is left behind.
    for (const auto& e : fs::recursive_directory_iterator(Downloads()))
        EXPECT_EQ(e.path().filename().string().find(".part-"), std::string::npos) << e.path();
}

}  // namespace
}  // namespace gh
