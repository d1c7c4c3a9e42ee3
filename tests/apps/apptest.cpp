// Runs one scenario app package through the gamehost player and checks its log against expect.json:
//   {"args": ["--frames", "5", "--dt", "0.1"],      extra player arguments (--app and --data are given)
//    "events": "events.json",                         optional, relative to the app folder
//    "files": {"Downloads/StreamingAssets/Lua/X.lua": "..."},   created in the fresh data folder first
//    "status": 0,                                     expected exit status
//    "lines": ["[I] a", "[I] b"],                     must appear in this order (whole lines)
//    "contains": ["text"],                            must appear somewhere in some line
//    "absent": ["[E]"],                               must appear in no line
//    "count": {"[I] Start": 2},                       exact number of whole-line matches
//    "log": {"lines": [...], "absent": [...], ...},    the same checks of the --log file, which apptest
//                                                     then asks for
//    "devserver": true}                               run against gamehost-devserver (below)
// In every expected text, ${DATA} stands for the data folder and ${APP} for the app folder as the
// player sees them (absolute).
//
//   apptest GAMEHOST APPDIR DATADIR [--expect FILE] [--devserver PROGRAM]
// --expect names another file than APPDIR/expect.json (for an app package run several ways). With
// "devserver", the development server PROGRAM is started on a free loopback port first, its first
// output line is written to the data folder as devserver.json (as the demo runner does), and the
// server is stopped once the player has ended.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

static std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

static std::vector<std::string> ReadLines(std::istream& in) {
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The checks of "lines", "contains", "absent" and "count" in `expect` over `lines`.
static void Check(const json& expect, const std::vector<std::string>& lines,
                  const std::function<std::string(std::string)>& expand, const std::string& where,
                  std::vector<std::string>& failures) {
    size_t at = 0;
    for (auto& l : expect.value("lines", json::array())) {
        std::string want = expand(l.get<std::string>());
        while (at < lines.size() && lines[at] != want) ++at;
        if (at == lines.size()) {
            failures.push_back(where + "missing (in order): " + want);
            break;
        }
        ++at;
    }
    for (auto& c : expect.value("contains", json::array())) {
        std::string want = expand(c.get<std::string>());
        bool found = false;
        for (auto& line : lines) found = found || line.find(want) != std::string::npos;
        if (!found) failures.push_back(where + "missing text: " + want);
    }
    for (auto& c : expect.value("absent", json::array())) {
        std::string bad = expand(c.get<std::string>());
        for (auto& line : lines)
            if (line.find(bad) != std::string::npos) failures.push_back(where + "unexpected: " + line);
    }
    const json counts = expect.value("count", json::object());
    for (auto& [key, n] : counts.items()) {
        std::string want = expand(key);
        int got = 0;
        for (auto& line : lines) got += line == want;
        if (got != n.get<int>())
            failures.push_back(where + "\"" + want + "\" seen " + std::to_string(got) + " times, expected " +
                               n.dump());
    }
}

// A started gamehost-devserver: stopped when this goes.
struct DevServer {
    pid_t pid = -1;
    std::string ready;  // its first output line
    ~DevServer() {
        if (pid <= 0) return;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    bool Start(const std::string& program) {
        int out[2];
        if (pipe(out) != 0) return false;
        pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(program.c_str(), program.c_str(), "--port", "0", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        fcntl(out[0], F_SETFD, FD_CLOEXEC);
        // The first line; the rest of the server's output is left unread.
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') ready += c;
        return !ready.empty();
    }
};

int main(int argc, char** argv) {
    const char* usage = "usage: apptest GAMEHOST APPDIR DATADIR [--expect FILE] [--devserver PROGRAM]\n";
    if (argc < 4) {
        std::cerr << usage;
        return 2;
    }
    std::string gamehost = argv[1];
    fs::path app = argv[2], data = argv[3];
    fs::path expectFile = app / "expect.json";
    std::string devserverProgram;
    for (int i = 4; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc || (option != "--expect" && option != "--devserver")) {
            std::cerr << usage;
            return 2;
        }
        if (option == "--expect")
            expectFile = argv[++i];
        else
            devserverProgram = argv[++i];
    }
    std::ifstream in(expectFile);
    json expect = json::parse(in, nullptr, false);
    if (expect.is_discarded() || !expect.is_object()) {
        std::cerr << "bad " << expectFile << "\n";
        return 2;
    }

    std::error_code ec;
    fs::remove_all(data, ec);
    fs::create_directories(data);
    const json files = expect.value("files", json::object());
    for (auto& [rel, content] : files.items()) {
        fs::path p = data / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content.get<std::string>();
    }

    DevServer devserver;
    if (expect.value("devserver", false)) {
        if (devserverProgram.empty() || !devserver.Start(devserverProgram)) {
            std::cerr << "cannot start the development server\n";
            return 2;
        }
        std::ofstream(data / "devserver.json") << devserver.ready << "\n";
    }

    std::string cmd = Quote(gamehost) + " --app " + Quote(app.string()) + " --data " + Quote(data.string());
    if (expect.contains("events"))
        cmd += " --events " + Quote((app / expect["events"].get<std::string>()).string());
    for (auto& a : expect.value("args", json::array())) cmd += " " + Quote(a.get<std::string>());
    const fs::path logFile = data / "gamehost.log";
    if (expect.contains("log")) cmd += " --log " + Quote(logFile.string());
    cmd += " 2>&1";

    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        std::cerr << "cannot run " << cmd << "\n";
        return 2;
    }
    std::vector<std::string> lines;
    std::string cur;
    int ch;
    while ((ch = std::fgetc(p)) != EOF) {
        if (ch == '\n') {
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(ch);
        }
    }
    if (!cur.empty()) lines.push_back(cur);
    int raw = pclose(p);
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);

    const std::pair<std::string, std::string> placeholders[] = {
        {"${DATA}", fs::absolute(data).lexically_normal().string()},
        {"${APP}", (fs::absolute(app).lexically_normal() / "").parent_path().string()}};
    auto expand = [&](std::string s) {
        for (const auto& [name, text] : placeholders)
            for (size_t at = s.find(name); at != std::string::npos; at = s.find(name, at + text.size()))
                s.replace(at, name.size(), text);
        return s;
    };

    std::vector<std::string> failures;
    int wantStatus = expect.value("status", 0);
    if (status != wantStatus)
        failures.push_back("exit status " + std::to_string(status) + ", expected " +
                           std::to_string(wantStatus));

    Check(expect, lines, expand, "", failures);
    if (expect.contains("log")) {
        std::ifstream log(logFile);
        Check(expect["log"], ReadLines(log), expand, "log file: ", failures);
    }

    if (failures.empty()) return 0;
    std::cerr << "command: " << cmd << "\n--- output ---\n";
    for (auto& l : lines) std::cerr << l << "\n";
    std::cerr << "--- failures ---\n";
    for (auto& f : failures) std::cerr << f << "\n";
    return 1;
}
