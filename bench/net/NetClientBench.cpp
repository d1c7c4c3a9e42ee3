// The message road of the network client: building a frame, delivering a received message to a Lua
// receive function, and a whole round trip through the WebSocket client and a loopback echo server
// on the engine's one I/O context (both ends polled on this thread, as in the player's poll step).
#include <benchmark/benchmark.h>

#include <memory>

#include "bind/LuaState.h"
#include "devserver/LoopbackWebSocketServer.h"
#include "engine/net/NetService.h"
#include "engine/net/WebSocket.h"
#include "net/NetClientRegistration.h"
#include "net/NetPacketCenter.h"
#include "net/WebClientUnit.h"

namespace {

void BM_NetCombinePacket(benchmark::State& state) {
    gh::PacketInfo p(1001, 0, std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(state.range(0)), 7),
                     0);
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
    gh::PacketInfo p(1001, 0, std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(state.range(0)), 7),
                     0);
    for (auto _ : state) gh::NetPacketCenter::MessageDispatch(p);
    benchmark::DoNotOptimize(waited);
    state.SetItemsProcessed(state.iterations());
    gh::NetPacketCenter::Reset();
}
BENCHMARK(BM_NetDispatchToScript)->Arg(64)->Arg(4096);

// One binary message to a loopback echo server and back, polling until it has returned.
void BM_NetLoopbackRoundTrip(benchmark::State& state) {
    gh::LoopbackWebSocketServer server;
    server.OnMessage = [&server](int c, const gh::LoopbackWebSocketServer::Message& m) {
        server.SendBinary(c, m.bytes);
        server.ClearMessages();
    };
    auto ws = gh::WebSocket::Create(server.Url());
    int64_t received = 0;
    ws->OnBinary = [&](gh::WebSocket&, const std::vector<uint8_t>&) { ++received; };
    ws->Open();
    for (int i = 0; i < 100000 && !(ws->IsOpen() && server.OpenCount() == 1); ++i) gh::NetService::Poll();
    if (!ws->IsOpen()) {
        state.SkipWithError("the loopback connection did not open");
        return;
    }
    std::vector<uint8_t> frame(static_cast<size_t>(state.range(0)), 1);
    for (auto _ : state) {
        int64_t want = received + 1;
        ws->Send(frame);
        while (received < want && ws->IsOpen()) gh::NetService::Poll();
        if (!ws->IsOpen()) {
            state.SkipWithError("the loopback connection was lost");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    ws->OnBinary = nullptr;
    ws->Close();
    gh::NetService::PollAll();
}
BENCHMARK(BM_NetLoopbackRoundTrip)->Arg(64)->Arg(65536)->Unit(benchmark::kMicrosecond);

}  // namespace
