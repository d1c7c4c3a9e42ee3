// The HTTP client's throughput over loopback (a body held in memory, and one streamed in 1 MiB
// fragments); the scripts' request manager downloading a set of files into files, against curl fetching
// the same files from the same development server; the image hash of a typical avatar URL, and
// rendering a share QR code.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "assets/AsyncImageDownload.h"
#include "assets/HttpRequestMgr.h"
#include "engine/io/QrEncoder.h"
#include "engine/loop/Player.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "support/DevServerProcess.h"

namespace gh {
namespace {

// Answers every connection with the same reply, from a thread of its own (the client under test
// runs on the main thread, pumped by the player).
class BlockingServer {
public:
    explicit BlockingServer(size_t bodySize) {
        m_reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bodySize) +
                  "\r\nConnection: close\r\n\r\n" + std::string(bodySize, 'b');
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        listen(m_fd, 16);
        m_thread = std::thread([this] {
            for (;;) {
                int c = accept(m_fd, nullptr, nullptr);
                if (c < 0 || m_stop) {
                    if (c >= 0) close(c);
                    return;
                }
                char buf[4096];
                recv(c, buf, sizeof buf, 0);
                size_t sent = 0;
                while (sent < m_reply.size()) {
                    ssize_t n = send(c, m_reply.data() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += static_cast<size_t>(n);
                }
                close(c);
            }
        });
    }
    ~BlockingServer() {
        m_stop = true;
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    std::string m_reply;
    int m_fd = -1, m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

void Download(benchmark::State& state, bool streamed) {
    const size_t size = size_t{32} << 20;
    BlockingServer server(size);
    size_t got = 0;
    for (auto _ : state) {
        auto r = HttpRequest::Create(server.Url());
        r->useStreaming = streamed;
        r->disableCache = true;
        r->onFinished = [&](HttpRequest&, HttpResponse* resp) {
            if (!resp) return;
            got += resp->data.size();
            for (const std::string& f : resp->GetStreamedFragments()) got += f.size();
        };
        r->Send();
        for (int i = 0; i < 1000000 && !r->IsDone(); ++i) Player::Step(0.001);
        if (r->state() != HttpRequestState::Finished) state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(got));
}

void BM_HttpDownloadInMemory(benchmark::State& state) {
    Download(state, false);
}
BENCHMARK(BM_HttpDownloadInMemory)->Unit(benchmark::kMillisecond);

void BM_HttpDownloadStreamed(benchmark::State& state) {
    Download(state, true);
}
BENCHMARK(BM_HttpDownloadStreamed)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;

// 200 files of 64 KiB and one of 64 MiB, below a folder of their own, served by the development server.
struct FileSet {
    fs::path root = bench::ScratchFolder("http");
    std::vector<std::string> names;
    FileSet() {
        fs::create_directories(root / "files");
        auto write = [&](const std::string& name, size_t size) {
            std::string bytes(size, '\0');
            for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + names.size()) >> 3);
            std::ofstream(root / "files" / name, std::ios::binary) << bytes;
            names.push_back(name);
        };
        for (int i = 0; i < 200; ++i) write(std::to_string(i) + ".bin", size_t{64} << 10);
        write("big.bin", size_t{64} << 20);
    }
    ~FileSet() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void FreshOut(const std::string& name) const {
        std::error_code ec;
        fs::remove_all(root / name, ec);
        fs::create_directories(root / name);
    }
};

// All the files at once through HttpRequestMgr, as a script would ask for them; false on a failure.
bool DownloadWithManager(const FileSet& set, const bench::DevServerProcess& server) {
    set.FreshOut("mgr");
    HttpRequestMgr mgr;
    size_t done = 0, failed = 0;
    mgr.OnDownLoadFileFinish = HttpRequestMgr::DelegateFileFinish([&](int64_t) { ++done; });
    mgr.OnDownloadError = HttpRequestMgr::DelegateError([&](int64_t, std::string msg, int32_t code) {
        ++failed;
        std::fprintf(stderr, "download failed: %s (%d)\n", msg.c_str(), code);
    });
    for (const std::string& name : set.names)
        mgr.CreateFileRequest(server.Url("/files/" + name), (set.root / "mgr" / name).string());
    // Frames of 1 ms that wait for the network between them, as a paced frame loop sleeps: the client's
    // time-outs count on the player's clock.
    while (done + failed < set.names.size()) {
        Player::Step(0.001);
        HttpClient::Wait(0.001);
    }
    return failed == 0 && fs::file_size(set.root / "mgr" / "big.bin") == (size_t{64} << 20);
}

// The same files with one curl process over one kept-alive connection.
bool DownloadWithCurl(const FileSet& set, const bench::DevServerProcess& server) {
    set.FreshOut("curl");
    const fs::path config = set.root / "curl.conf";
    {
        std::ofstream out(config);
        for (const std::string& name : set.names)
            out << "url = \"" << server.Url("/files/" + name) << "\"\noutput = \""
                << (set.root / "curl" / name).string() << "\"\n";
    }
    return bench::RunTool({"curl", "--silent", "--fail", "--config", config.string()}) == 0 &&
           fs::file_size(set.root / "curl" / "big.bin") == (size_t{64} << 20);
}

void BM_HttpRequestMgrFilesVsCurl(benchmark::State& state) {
    FileSet set;
    bench::DevServerProcess server(set.root.string());
    if (!server.httpPort()) {
        state.SkipWithError("the development server did not start");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, curl{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool ok = DownloadWithManager(set, server);
        auto t1 = Clock::now();
        ok = ok && DownloadWithCurl(set, server);
        auto t2 = Clock::now();
        if (!ok) {
            state.SkipWithError("a download failed");
            return;
        }
        ours += t1 - t0;
        curl += t2 - t1;
    }
    bench::ReportAgainstBaseline(state, ours, curl, "mgr_ms", "curl_ms");
}
BENCHMARK(BM_HttpRequestMgrFilesVsCurl)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ImageHash(benchmark::State& state) {
    const std::string url =
        "https://thirdwx.example.com/mmopen/vi_32/Q0j4TwGTfTL1x3ibmGmJv2kO0cMXiaZpWic/132";
    for (auto _ : state) benchmark::DoNotOptimize(AsyncImageDownload::ImageHash(url));
}
BENCHMARK(BM_ImageHash);

void BM_QRRender256(benchmark::State& state) {
    const std::string text = "https://game.example.com/share?uid=123456789&room=987654&channel=wx";
    for (auto _ : state) benchmark::DoNotOptimize(QrEncoder::Render(text, 256, 256, 1));
}
BENCHMARK(BM_QRRender256)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gh
