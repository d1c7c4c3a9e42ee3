/*
 * Starts the benchmarks' child programs through one spawn helper: RunTool waits for its child at
 * once, while DevServerProcess holds the child's pid from constructor to destructor. The
 * constructor learns the port by polling the server's redirected output, and Url builds on that
 * port, so httpPort has to be checked first. The scratch folder and counter helpers stand apart
 * from the processes.
 */
#include "support/DevServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace gh::bench {

namespace {

// Starts `args` with its standard output on `out` (or /dev/null) and its errors thrown away.
pid_t Spawn(const std::vector<std::string>& args, int out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The pointers borrow from `args`, which outlives the call; argv has to end in a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // The result is an error number, and pid is unspecified after a failure, so it is put back to
    // the -1 that callers test.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::string ScratchFolder(const std::string& name) {
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    // The pid keeps simultaneous runs apart; the same name within one process gives the same
    // folder again.
    std::filesystem::path folder = base / ("gamehost-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder, ec);
    return folder.string();
}

void ReportAgainstBaseline(benchmark::State& state, std::chrono::steady_clock::duration ours,
                           std::chrono::steady_clock::duration baseline, const char* oursName,
                           const char* baselineName) {
    using Ms = std::chrono::duration<double, std::milli>;
    // Zero iterations count as one to keep the division finite; 400 ms over 5 iterations reports
    // 80.
    const double n = static_cast<double>(state.iterations() ? state.iterations() : 1);
    state.counters[oursName] = Ms(ours).count() / n;
    state.counters[baselineName] = Ms(baseline).count() / n;
    state.counters["speedup"] =
        ours.count() ? static_cast<double>(baseline.count()) / static_cast<double>(ours.count()) : 0;
}

int RunTool(const std::vector<std::string>& args) {
    pid_t pid = Spawn(args, -1);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child ended by a signal has no exit status and gives -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

DevServerProcess::DevServerProcess(const std::string& root) {
    // Its output goes to a file: the server prints a line per request, which a pipe nobody reads would
    // stop.
    char path[] = "/tmp/gamehost-bench-devserver-XXXXXX";
    int out = mkstemp(path);
    if (out < 0) return;
    m_pid = Spawn({GAMEHOST_DEVSERVER, "--http-root", root}, out);
    // The first line: "devserver: listening on ws://127.0.0.1:WS http://127.0.0.1:HTTP".
    std::string line;
    // Up to 500 polls 10 ms apart, about 5 seconds, ending early at the first newline.
    for (int i = 0; m_pid > 0 && i < 500 && line.find('\n') == std::string::npos; ++i) {
        char buf[256];
        // The child shares this file's offset, so a plain read would move the place where the
        // server writes next; pread leaves it alone.
        ssize_t n = pread(out, buf, sizeof buf, 0);
        line.assign(buf, n > 0 ? static_cast<size_t>(n) : 0);
        if (line.find('\n') == std::string::npos) usleep(10000);
    }
    close(out);
    // The server's own descriptor keeps the unlinked file usable until it exits.
    unlink(path);
    const size_t at = line.find("http://127.0.0.1:");
    // 17 is the length of the prefix searched for; atoi stops at the first non-digit, so
    // "...:8080" and a newline give 8080.
    if (at != std::string::npos) m_httpPort = std::atoi(line.c_str() + at + 17);
}

DevServerProcess::~DevServerProcess() {
    // kill with 0 or -1 would signal many processes, so a server that never started is left out.
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

std::string DevServerProcess::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_httpPort) + path;
}

}  // namespace gh::bench
