#pragma once
// Child processes of the benchmarks: the development server (the same server for the engine's side and
// for the command-line tools it is measured against) and the tools themselves.
#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

#include <benchmark/benchmark.h>

namespace gh::bench {

// A new folder for a benchmark's files, on memory-backed storage when the machine has it (so that the
// figures measure the work, not the disk); the caller removes it.
std::string ScratchFolder(const std::string& name);

// Reports the mean time per iteration of the side under test and of its baseline as counters
// `<ours>` and `<baseline>` (milliseconds), and "speedup": baseline / ours, above 1 when ours is faster.
void ReportAgainstBaseline(benchmark::State& state, std::chrono::steady_clock::duration ours,
                           std::chrono::steady_clock::duration baseline, const char* oursName,
                           const char* baselineName);

// Runs a program (argv[0] found on PATH) with its output thrown away; its exit status, or -1.
int RunTool(const std::vector<std::string>& args);

// gamehost-devserver serving `root` over HTTP, for as long as the object lives.
class DevServerProcess {
public:
    explicit DevServerProcess(const std::string& root);
    ~DevServerProcess();
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    // 0 when the server did not start.
    int httpPort() const { return m_httpPort; }
    std::string Url(const std::string& path) const;

private:
    pid_t m_pid = -1;
    int m_httpPort = 0;
};

}  // namespace gh::bench
