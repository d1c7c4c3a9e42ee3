// Random frames from a game server into the receive path. A loopback server sends what the input
// describes on an open connection: binary and text messages, close frames, and raw bytes past the
// WebSocket layer. The engine's WebSocket client reads them, the connection unit splits each binary
// message into a command id and a payload, the group hands it to the dispatch centre, and the centre
// calls a host waiter and a Lua receive function. Nothing may crash or trip a sanitizer, and while
// the input holds only well-formed messages (no raw bytes, no close frame, ASCII texts), exactly the
// binary ones of at least 4 bytes arrive, whole and in order.
//
// Input: records of a flags byte (bits 0-1: 0 binary, 1 text, 2 raw bytes, 3 close frame), a 16-bit
// little-endian length and that many bytes (cut short by the end of the input).
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bind/LuaState.h"
#include "devserver/LoopbackWebSocketServer.h"
#include "engine/log/Log.h"
#include "engine/net/NetService.h"
#include "net/NetPacketCenter.h"
#include "net/WebClientGroup.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Check(bool ok) {
    if (!ok) std::abort();
}

// The last message of every input: once it is in, everything sent before it has been read.
constexpr int32_t kSentinel = 0x7FFFFFF0;

struct Harness {
    gh::LogCapture quiet{true};
    gh::LoopbackWebSocketServer server;
    std::shared_ptr<gh::WebClientGroup> group = std::make_shared<gh::WebClientGroup>(1);
    std::unique_ptr<gh::LuaState> lua = std::make_unique<gh::LuaState>();
    std::vector<Bytes> received;  // every message as the Lua receive function got it, re-framed
    bool sentinel = false;
    bool lost = false;

    Harness() {
        lua->DoString(R"(
            got = {}
            function receive(cmd, socket, bytes)
                got[#got + 1] = string.char(cmd % 256, math.floor(cmd / 256) % 256,
                    math.floor(cmd / 65536) % 256, math.floor(cmd / 16777216) % 256) .. bytes
            end)");
        gh::NetPacketCenter::RegistLuaReceiveFunc(
            gh::NetPacketCenter::PostReceiveBytes(lua->GetFunction("receive")));
        // A waiter that lets go of itself and registers again on every message it sees.
        static gh::NetPacketCenter::PacketAction waiter;
        waiter = gh::NetPacketCenter::PacketAction(
            std::function<void(const gh::PacketInfo&)>([this](const gh::PacketInfo& p) {
                if (p.CmdID == kSentinel) sentinel = true;
                gh::NetPacketCenter::UnRegisterRequest(p.CmdID, waiter);
                gh::NetPacketCenter::RegisterRequest(p.CmdID, waiter);
            }));
        for (int32_t id : {kSentinel, 0, 1, 1001, -1}) gh::NetPacketCenter::RegisterRequest(id, waiter);
        group->SetCbOnSocketError(
            gh::WebClientGroup::GroupAction(std::function<void(std::shared_ptr<gh::WebClientGroup>)>(
                [this](std::shared_ptr<gh::WebClientGroup>) { lost = true; })));
        group->AddIPToPool("127.0.0.1", std::to_string(server.Port()));
    }

    // Runs the I/O context until `done`, or until nothing has been ready for a good many polls in a
    // row (both ends live on it: the kernel hands loopback bytes over at once, but a step of the other
    // end may take a few polls to come round), updating the group as the socket manager's pump would.
    void Settle(const std::function<bool()>& done) {
        int idle = 0;
        for (int i = 0; i < 2000000 && !done() && idle < 5000; ++i) {
            idle = gh::NetService::Poll() == 0 ? idle + 1 : 0;
            group->Update();
        }
    }

    bool Connect() {
        if (group->isConnect() && server.OpenCount() == 1) return true;
        group->CloseAll();
        lost = false;
        group->BeginConnect({});
        Settle([&] { return group->isConnect() && server.OpenCount() == 1; });
        return group->isConnect() && server.OpenCount() == 1;
    }

    std::vector<Bytes> Got() {
        std::vector<Bytes> out;
        gh::LuaPtr<gh::LuaTable> t = lua->GetTable("got");
        for (size_t i = 1; t && i <= t->Length(); ++i) {
            std::string s = t->Get(static_cast<int>(i)).AsString();
            out.emplace_back(s.begin(), s.end());
        }
        lua->DoString("got = {}");
        return out;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Harness* h = new Harness;
    h->quiet.Clear();
    if (!h->Connect()) std::abort();
    const int conn = h->server.OpenConnections()[0];

    std::vector<Bytes> expected;
    bool wellFormed = true;
    for (size_t at = 0; at + 3 <= size;) {
        const uint8_t kind = data[at] & 3;
        size_t n = data[at + 1] | static_cast<size_t>(data[at + 2]) << 8;
        at += 3;
        if (n > size - at) n = size - at;
        Bytes bytes(data + at, data + at + n);
        at += n;
        switch (kind) {
            case 0:
                if (bytes.size() >= 4) expected.push_back(bytes);
                h->server.SendBinary(conn, bytes);
                break;
            case 1:
                // A text message must be UTF-8, or the client ends the connection: ASCII surely is.
                wellFormed =
                    wellFormed && std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b < 0x80; });
                h->server.SendText(conn, std::string(bytes.begin(), bytes.end()));
                break;
            case 2:
                wellFormed = false;
                h->server.SendRaw(conn, bytes);
                break;
            case 3:
                wellFormed = false;
                h->server.Close(conn,
                                static_cast<uint16_t>(bytes.size() >= 2 ? bytes[0] | bytes[1] << 8 : 1000),
                                std::string(bytes.begin() + std::min<size_t>(2, bytes.size()), bytes.end()));
                break;
        }
    }
    h->sentinel = false;
    Bytes sentinel = {0xF0, 0xFF, 0xFF, 0x7F};
    expected.push_back(sentinel);
    h->server.SendBinary(conn, sentinel);
    h->Settle([&] { return h->sentinel || h->lost; });
    if (!h->sentinel && !h->lost) {
        // Cut mid-frame, or a close handshake the garbled stream cannot finish: the client waits for
        // bytes that never come. It gives the connection up; the next input starts on a new one.
        h->group->CloseAll();
        h->lost = true;
    }
    std::vector<Bytes> got = h->Got();
    if (wellFormed) Check(got == expected);
    Check(got.size() <= expected.size() + size);
    return 0;
}
