// The message road of the network client against a loopback server on the engine's one I/O context
// (both ends polled on this thread, as in the player's poll step), each beside a bare Beast client on the
// same loopback as its baseline:
//   - receiving: small binary frames pushed by the server into the Lua receive function, against a bare
//     Beast reader; messages per second on each side and their ratio (goal: at least 0.5);
//   - round trip: a request sent from Lua through the socket manager, echoed, back in the receive
//     function, against the same round trip of a bare Beast client; the median latencies and their ratio;
//   - connect and close: 1,000 cycles of a connection group, against the same cycles of a bare Beast
//     client; the growth of open descriptors, live connections and heap over the cycles (goal: none).
// Plus the two host-side steps on their own: building a frame and dispatching one message to Lua.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "Register.h"
#include "bind/LuaState.h"
#include "devserver/LoopbackWebSocketServer.h"
#include "engine/log/Log.h"
#include "engine/net/NetService.h"
#include "engine/net/WebSocket.h"
#include "net/NetClientRegistration.h"
#include "net/NetPacketCenter.h"
#include "net/TCPClientMgr.h"
#include "net/WebClientGroup.h"
#include "net/WebClientUnit.h"

namespace {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

bool PollUntil(const std::function<bool()>& done, int maxPolls = 10'000'000) {
    for (int i = 0; i < maxPolls && !done(); ++i) gh::NetService::Poll();
    return done();
}

// The baseline: a Beast client on the engine's I/O context that reads messages and counts them, and
// can write one.
struct BareClient {
    websocket::stream<beast::tcp_stream> ws{gh::NetService::Context()};
    beast::flat_buffer buffer;
    int64_t received = 0;
    bool failed = false;
    bool open = false;

    explicit BareClient(uint16_t port) {
        // Connect and shake hands asynchronously: the server answers from the same I/O context.
        tcp::endpoint ep(boost::asio::ip::make_address("127.0.0.1"), port);
        bool done = false;
        beast::get_lowest_layer(ws).socket().async_connect(
            ep, [this, &done](const boost::system::error_code& ec) {
                if (ec) {
                    done = failed = true;
                    return;
                }
                boost::system::error_code ignored;
                beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
                ws.async_handshake("127.0.0.1", "/", [this, &done](const boost::system::error_code& e) {
                    done = true;
                    failed = failed || e;
                });
            });
        PollUntil([&] { return done; });
        ws.binary(true);
        open = done && !failed;
        if (open) Read();
    }
    ~BareClient() {
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
        gh::NetService::PollAll();
    }
    void Read() {
        ws.async_read(buffer, [this](const boost::system::error_code& ec, size_t) {
            if (ec) {
                failed = true;
                return;
            }
            ++received;
            buffer.consume(buffer.size());
            Read();
        });
    }
    // One write in flight, as the engine's client does it.
    void Write(const Bytes& frame) {
        ws.async_write(boost::asio::buffer(frame),
                       [this](const boost::system::error_code& ec, size_t) { failed = failed || ec; });
    }
};

// A Lua state with the system published, a receive function that reads every payload, and the socket
// manager's group of socket type 0 connected to `server`.
struct LuaClient {
    std::unique_ptr<gh::LuaState> lua = std::make_unique<gh::LuaState>();
    int64_t arrived = 0;  // counted by a host waiter, which runs in the same dispatch as the script
    gh::NetPacketCenter::PacketAction waiter;

    explicit LuaClient(const gh::LoopbackWebSocketServer& server) {
        gh::NetPacketCenter::Reset();
        gh::TCPClientMgr::Instance()->Reset();
        gh::PublishSystemClasses(*lua);
        lua->DoString(R"(
            n, bytes = 0, 0
            NetPacketCenter.RegistLuaReceiveFunc(function(cmd, socket, payload) n = n + 1; bytes = bytes + #payload end)
            local mgr = Singletion_TCPClientMgr.Instance
            payload = string.rep('\1', 8)
            function send() mgr:SendPacket(1001, payload, 0) end
            mgr:AddIpToPool(0, '127.0.0.1', ')" +
                      std::to_string(server.Port()) + R"(')
            mgr:ConnectSocket(0, 1)
        )");
        waiter = gh::NetPacketCenter::PacketAction(
            std::function<void(const gh::PacketInfo&)>([this](const gh::PacketInfo&) { ++arrived; }));
        gh::NetPacketCenter::RegisterRequest(1001, waiter);
    }
    ~LuaClient() {
        gh::TCPClientMgr::Instance()->Reset();
        gh::NetPacketCenter::Reset();
        gh::NetService::PollAll();
    }
    bool Connected() const { return gh::TCPClientMgr::Instance()->SocketConnected(0); }
};

Bytes SmallFrame() {
    return gh::WebClientUnit::CombinePacket(gh::PacketInfo(1001, 0, std::make_shared<Bytes>(8, 1), 0));
}

void BM_NetReceiveIntoLuaVsBareBeast(benchmark::State& state) {
    const int kBurst = static_cast<int>(state.range(0));
    gh::LoopbackWebSocketServer server;
    LuaClient ours(server);
    if (!PollUntil([&] { return ours.Connected() && server.OpenCount() == 1; })) {
        state.SkipWithError("the Lua client did not connect");
        return;
    }
    const int oursConn = server.OpenConnections()[0];
    BareClient bare(server.Port());
    if (!bare.open || !PollUntil([&] { return server.OpenCount() == 2; })) {
        state.SkipWithError("the bare client did not connect");
        return;
    }
    const int bareConn = server.OpenConnections()[1];
    const Bytes frame = SmallFrame();
    Clock::duration oursTime{}, bareTime{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int64_t oursWant = ours.arrived + kBurst;
        for (int i = 0; i < kBurst; ++i) server.SendBinary(oursConn, frame);
        bool ok = PollUntil([&] { return ours.arrived >= oursWant; });
        auto t1 = Clock::now();
        const int64_t bareWant = bare.received + kBurst;
        for (int i = 0; i < kBurst; ++i) server.SendBinary(bareConn, frame);
        ok = ok && PollUntil([&] { return bare.received >= bareWant || bare.failed; }) && !bare.failed;
        auto t2 = Clock::now();
        server.ClearRecords();
        if (!ok) {
            state.SkipWithError("a burst did not arrive");
            break;
        }
        oursTime += t1 - t0;
        bareTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations()) * kBurst;
    const double ours_s = std::chrono::duration<double>(oursTime).count();
    const double bare_s = std::chrono::duration<double>(bareTime).count();
    state.counters["lua_msgs_per_s"] = ours_s > 0 ? n / ours_s : 0;
    state.counters["beast_msgs_per_s"] = bare_s > 0 ? n / bare_s : 0;
    state.counters["ratio"] = ours_s > 0 ? bare_s / ours_s : 0;
    state.SetItemsProcessed(state.iterations() * kBurst * 2);
}
BENCHMARK(BM_NetReceiveIntoLuaVsBareBeast)->Arg(1000)->Unit(benchmark::kMillisecond);

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_NetRoundTripFromLuaVsBareBeast(benchmark::State& state) {
    gh::LoopbackWebSocketServer server;
    server.SetEcho(true);
    LuaClient ours(server);
    if (!PollUntil([&] { return ours.Connected() && server.OpenCount() == 1; })) {
        state.SkipWithError("the Lua client did not connect");
        return;
    }
    BareClient bareClient(server.Port());
    BareClient* bare = &bareClient;
    if (!bare->open || !PollUntil([&] { return server.OpenCount() == 2; })) {
        state.SkipWithError("the bare client did not connect");
        return;
    }
    gh::LuaPtr<gh::LuaFunction> send = ours.lua->GetFunction("send");
    const Bytes frame = SmallFrame();
    std::vector<double> oursUs, bareUs;
    for (auto _ : state) {
        auto t0 = Clock::now();
        const int64_t want = ours.arrived + 1;
        send->Call();
        bool ok = PollUntil([&] { return ours.arrived >= want; });
        auto t1 = Clock::now();
        const int64_t bareWant = bare->received + 1;
        bare->Write(frame);
        ok = ok && PollUntil([&] { return bare->received >= bareWant || bare->failed; }) && !bare->failed;
        auto t2 = Clock::now();
        server.ClearRecords();
        if (!ok) {
            state.SkipWithError("a round trip did not come back");
            break;
        }
        oursUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        bareUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    const double o = Median(oursUs), b = Median(bareUs);
    state.counters["lua_median_us"] = o;
    state.counters["beast_median_us"] = b;
    state.counters["ratio"] = b > 0 ? o / b : 0;
}
BENCHMARK(BM_NetRoundTripFromLuaVsBareBeast)->Unit(benchmark::kMicrosecond);

size_t OpenDescriptors() {
    std::error_code ec;
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        ++n;
    return n;
}

size_t HeapInUse() {
    return mallinfo2().uordblks;
}

struct Usage {
    size_t fds = OpenDescriptors();
    size_t heap = HeapInUse();
};

void BM_NetConnectCloseCyclesVsBareBeast(benchmark::State& state) {
    const int kCycles = static_cast<int>(state.range(0));
    // No log sink here: the lines of each cycle are dropped, not kept in memory.
    gh::LoopbackWebSocketServer server;
    gh::NetPacketCenter::Reset();
    auto group = std::make_shared<gh::WebClientGroup>(0);
    group->SetCbOnSocketError(
        gh::WebClientGroup::GroupAction(std::function<void(std::shared_ptr<gh::WebClientGroup>)>(
            [](std::shared_ptr<gh::WebClientGroup>) {})));
    group->AddIPToPool("127.0.0.1", std::to_string(server.Port()));
    auto ourCycle = [&] {
        const int ended = server.EndedCount();
        group->BeginConnect({});
        if (!PollUntil([&] { return group->isConnect(); })) return false;
        group->CloseAll();
        const bool ok =
            PollUntil([&] { return server.EndedCount() == ended + 1 && gh::WebSocket::ClosingCount() == 0; });
        server.ClearRecords();  // the server's own record is not the client's growth
        return ok;
    };
    auto bareCycle = [&] {
        const int ended = server.EndedCount();
        {
            BareClient c(server.Port());
            if (!c.open) return false;
            bool closed = false;
            c.ws.async_close(websocket::close_code::normal,
                             [&closed](const boost::system::error_code&) { closed = true; });
            if (!PollUntil([&] { return closed; })) return false;
        }
        const bool ok = PollUntil([&] { return server.EndedCount() == ended + 1; });
        server.ClearRecords();
        return ok;
    };
    for (auto _ : state) {
        // Warm the pools and caches both sides use, then count.
        for (int i = 0; i < 50; ++i)
            if (!ourCycle() || !bareCycle()) {
                state.SkipWithError("a warm-up cycle failed");
                return;
            }
        server.ClearRecords();
        auto cycles = [&](const std::function<bool()>& cycle) {
            for (int i = 0; i < kCycles; ++i)
                if (!cycle()) return false;
            return true;
        };
        Usage before;
        auto t0 = Clock::now();
        const bool oursOk = cycles(ourCycle);
        auto t1 = Clock::now();
        Usage afterOurs;
        const bool bareOk = oursOk && cycles(bareCycle);
        auto t2 = Clock::now();
        Usage afterBare;
        if (!bareOk) {
            state.SkipWithError("a connect/close cycle failed");
            return;
        }
        state.counters["fd_growth"] = static_cast<double>(afterOurs.fds) - static_cast<double>(before.fds);
        state.counters["heap_growth_bytes"] =
            static_cast<double>(afterOurs.heap) - static_cast<double>(before.heap);
        state.counters["beast_fd_growth"] =
            static_cast<double>(afterBare.fds) - static_cast<double>(afterOurs.fds);
        state.counters["beast_heap_growth_bytes"] =
            static_cast<double>(afterBare.heap) - static_cast<double>(afterOurs.heap);
        state.counters["connections_left"] =
            static_cast<double>(group->ConnectedCount() + group->ConnectingCount() +
                                gh::WebSocket::ClosingCount() + server.OpenCount());
        const double ours_s = std::chrono::duration<double>(t1 - t0).count();
        const double bare_s = std::chrono::duration<double>(t2 - t1).count();
        state.counters["cycle_us"] = ours_s * 1e6 / kCycles;
        state.counters["beast_cycle_us"] = bare_s * 1e6 / kCycles;
        state.counters["ratio"] = bare_s > 0 ? ours_s / bare_s : 0;
    }
}
BENCHMARK(BM_NetConnectCloseCyclesVsBareBeast)
    ->Arg(1000)
    ->Arg(4000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_NetCombinePacket(benchmark::State& state) {
    gh::PacketInfo p(1001, 0, std::make_shared<Bytes>(static_cast<size_t>(state.range(0)), 7), 0);
    for (auto _ : state) {
        auto frame = gh::WebClientUnit::CombinePacket(p);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(state.iterations() * (state.range(0) + 4));
}
BENCHMARK(BM_NetCombinePacket)->Arg(64)->Arg(4096);

// One message through NetPacketCenter: a host waiter, then the script receive function reading the
// payload's length.
void BM_NetDispatchToScript(benchmark::State& state) {
    gh::NetPacketCenter::Reset();
    auto lua = std::make_unique<gh::LuaState>();
    gh::PublishNetClient(*lua);
    lua->DoString("n = 0; NetPacketCenter.RegistLuaReceiveFunc(function(cmd, s, b) n = n + #b end)");
    int waited = 0;
    gh::NetPacketCenter::RegisterRequest(
        1001, gh::NetPacketCenter::PacketAction(
                  std::function<void(const gh::PacketInfo&)>([&](const gh::PacketInfo&) { ++waited; })));
    gh::PacketInfo p(1001, 0, std::make_shared<Bytes>(static_cast<size_t>(state.range(0)), 7), 0);
    for (auto _ : state) gh::NetPacketCenter::MessageDispatch(p);
    benchmark::DoNotOptimize(waited);
    state.SetItemsProcessed(state.iterations());
    gh::NetPacketCenter::Reset();
}
BENCHMARK(BM_NetDispatchToScript)->Arg(64)->Arg(4096);

}  // namespace
