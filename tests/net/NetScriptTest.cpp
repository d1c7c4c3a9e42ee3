// The network client as scripts use it, through the Lua host and the game manager's pump, against a
// loopback server.
#include <gtest/gtest.h>

#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "core/LuaManager.h"
#include "devserver/LoopbackWebSocketServer.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/net/NetService.h"
#include "engine/net/WebSocket.h"
#include "net/NetFixture.h"
#include "net/NetPacketCenter.h"
#include "net/NetTestUtil.h"
#include "net/TCPClientMgr.h"
#include "ui/UINetLoading.h"

namespace gh::test {
namespace {

using Lines = std::vector<std::string>;

// Connects socket type 0 to the server, sends 1001 with reply id 1001 once connected, and notes what
// the two callbacks and the receive function hear.
std::string ClientScript(uint16_t port) {
    return R"(
        function hex(s) return (s:gsub('.', function(c) return string.format('%02X', c:byte()) end)) end
        local mgr = Singletion_TCPClientMgr.Instance
        mgr.OnSocketConnectResult = function(g)
            note('connect ' .. g.socketType .. ' ' .. tostring(g.isConnect))
            if g.isConnect then mgr:SendPacket(1001, '\1\0\2', 0, 1001) end
        end
        mgr.OnSocketHasError = TCPClientMgr.DelegateSocketError(function(self, g)
            note(self.tag .. ' ' .. g.socketType .. ' ' .. tostring(g.isConnect))
        end, {tag = 'error'})
        NetPacketCenter.RegistLuaReceiveFunc(function(cmd, socket, bytes)
            note(string.format('recv %d %d [%s]', cmd, socket, hex(bytes)))
        end)
        mgr:ClearIpPool(0)
        mgr:AddIpToPool(0, '127.0.0.1', ')" +
           std::to_string(port) + R"(')
        mgr:ConnectSocket(0, 1)
    )";
}

class NetScriptTest : public ScriptNetTest {};

TEST_F(NetScriptTest, AScriptConnectsSendsWaitsAndReceives) {
    LoopbackWebSocketServer server;
    StartGame(ClientScript(server.Port()));
    ASSERT_TRUE(Until([&] { return server.Messages().size() == 1; }));
    EXPECT_EQ(Hex(server.Messages()[0].bytes), "E9 03 00 00 01 00 02");
    UINetLoading* overlay = UINetLoading::m_loadingNow.Get();  // waiting for 1001
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->m_timeOut, 10);
    EXPECT_EQ(*overlay->m_protoListenTo, std::vector<int32_t>{1001});

    int conn = server.OpenConnections()[0];
    server.SendText(conn, "server says hi");
    server.SendBinary(conn, FromHex("E9 03 00 00 00 FF 00"));
    ASSERT_TRUE(Until([&] { return Journal().size() == 4; }));
    EXPECT_EQ(Journal(), (Lines{"connect 0 true", "OnUIOpen UINetLoading(Clone)",
                                "OnUIClose UINetLoading(Clone)", "recv 1001 0 [00FF00]"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Text Message received from server: server says hi"));
    EXPECT_EQ(UINetLoading::m_loadingNow.Get(), nullptr);

    // A loss after opening is reported by the game manager's pump; a send then reports the group too.
    ClearJournal();
    server.SendRaw(conn, FromHex("FF 00"));
    ASSERT_TRUE(Until([&] { return Journal().size() == 1; }));
    Run("Singletion_TCPClientMgr.Instance:SendPacket(5, 0)");
    EXPECT_EQ(Journal(), (Lines{"error 0 false", "error 0 false"}));
    EXPECT_EQ(UINetLoading::m_loadingNow.Get(), nullptr);
}

// The frame both ways, byte for byte, as a script sends and receives it.
TEST_F(NetScriptTest, FramesReachTheServerAndTheReceiveFunctionByteForByte) {
    LoopbackWebSocketServer server;
    StartGame(R"(
        function hex(s) return (s:gsub('.', function(c) return string.format('%02X', c:byte()) end)) end
        local mgr = Singletion_TCPClientMgr.Instance
        mgr.OnSocketConnectResult = function(g)
            note('connect ' .. tostring(g.isConnect))
            mgr:SendPacket(1001, '\1\2', 2)
        end
        NetPacketCenter.RegistLuaReceiveFunc(function(cmd, socket, bytes)
            note(string.format('recv %d %d %d [%s] %s', cmd, socket, #bytes, hex(bytes), tostring(bytes == '\0A\0')))
        end)
        mgr:AddIpToPool(2, '127.0.0.1', ')" +
              std::to_string(server.Port()) + R"(')
        mgr:ConnectSocket(2, 1)
    )");
    ASSERT_TRUE(Until([&] { return server.Messages().size() == 1; }));
    EXPECT_TRUE(server.Messages()[0].binary);
    EXPECT_EQ(Hex(server.Messages()[0].bytes), "E9 03 00 00 01 02");

    int conn = server.OpenConnections()[0];
    server.SendBinary(conn, FromHex("01 00 00 00"));
    server.SendText(conn, "only logged");
    server.SendBinary(conn, FromHex("E9 03 00 00 00 41 00"));
    ASSERT_TRUE(Until([&] { return Journal().size() == 3; }));
    EXPECT_EQ(Journal(), (Lines{"connect true", "recv 1 2 0 [] false", "recv 1001 2 3 [004100] true"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Text Message received from server: only logged"));
}

// A send with reply ids opens the overlay once; the first awaited reply closes it and lets go of every
// awaited id before the receive function sees that reply; an unawaited reply leaves it open; a second
// send reuses it; with no reply it closes after 10 s of scaled game time.
TEST_F(NetScriptTest, ASendWithReplyIdsWaitsInTheOverlay) {
    LoopbackWebSocketServer server;
    StartGame(R"(
        local mgr = Singletion_TCPClientMgr.Instance
        mgr.OnSocketConnectResult = function(g) note('connect ' .. tostring(g.isConnect)) end
        NetPacketCenter.RegistLuaReceiveFunc(function(cmd)
            local waiting = {}
            for _, id in ipairs({2001, 2002, 2003}) do
                if NetPacketCenter.GetPacketRegister(id) then waiting[#waiting + 1] = id end
            end
            note('recv ' .. cmd .. ' waiting [' .. table.concat(waiting, ' ') .. ']')
        end)
        mgr:AddIpToPool(0, '127.0.0.1', ')" +
              std::to_string(server.Port()) + R"(')
        mgr:ConnectSocket(0, 1)
    )");
    ASSERT_TRUE(Until([&] { return Journal().size() == 1 && server.OpenCount() == 1; }));
    const int conn = server.OpenConnections()[0];
    auto reply = [&](const char* frame, size_t journal) {
        server.SendBinary(conn, FromHex(frame));
        ASSERT_TRUE(Until([&] { return Journal().size() == journal; }));
    };
    Run("Singletion_TCPClientMgr.Instance:SendPacket(1001, 'a', 0, 2001, 2002)");
    reply("B8 0B 00 00", 3);                                                       // 3000: not awaited
    Run("Singletion_TCPClientMgr.Instance:SendPacket(1003, 'b', 0, 2002, 2001)");  // while open
    reply("D2 07 00 00 07", 5);                                                    // 2002
    EXPECT_EQ(Journal(),
              (Lines{"connect true", "OnUIOpen UINetLoading(Clone)", "recv 3000 waiting [2001 2002]",
                     "OnUIClose UINetLoading(Clone)", "recv 2002 waiting []"}));
    ASSERT_TRUE(Until([&] { return server.Messages().size() == 2; }));
    EXPECT_EQ(Hex(server.Messages()[1].bytes), "EB 03 00 00 62");

    // No reply: 10 s of scaled game time.
    ClearJournal();
    Run("Time.timeScale = 2; Singletion_TCPClientMgr.Instance:SendPacket(1004, 0, 2003)");
    Step(9, 0.5);
    EXPECT_EQ(Journal(), Lines{"OnUIOpen UINetLoading(Clone)"});
    Step(2, 0.5);
    EXPECT_EQ(Journal(), (Lines{"OnUIOpen UINetLoading(Clone)", "OnUIClose UINetLoading(Clone)"}));
    Run("Time.timeScale = 1");
    reply("D3 07 00 00", 3);  // 2003, too late: only the receive function
    EXPECT_EQ(Journal().back(), "recv 2003 waiting []");
}

// A send on a socket type without a group is dropped silently; on a group that is not connected it is
// dropped, the group goes to the socket-error callback, and no overlay opens.
TEST_F(NetScriptTest, ASendThatCannotGoOpensNoOverlay) {
    StartGame(R"(
        local mgr = Singletion_TCPClientMgr.Instance
        mgr.OnSocketHasError = function(g) note('error ' .. g.socketType .. ' ' .. tostring(g.isConnect)) end
        mgr:SendPacket(1001, 'a', 4, 2001)
        mgr:ClearIpPool(3)
        mgr:SendPacket(1001, 'a', 3, 2001)
        mgr:SendPacket(1002, 3, 2001, 2002)
    )");
    Step(30, 0.5);
    EXPECT_EQ(Journal(), (Lines{"error 3 false", "error 3 false"}));
    EXPECT_EQ(UINetLoading::m_loadingNow.Get(), nullptr);
    EXPECT_FALSE(NetPacketCenter::GetPacketRegister(2001));
    EXPECT_FALSE(log.ContainsSubstring("Socket 4"));
}

// A connect request closed before it is answered: the server sees the attempt end, and the scripts hear
// nothing of it, neither an answer nor what the server meant to send.
TEST_F(NetScriptTest, ClosingWhileConnectingTellsTheScriptsNothing) {
    struct Case {
        const char* name;
        LoopbackWebSocketServer::Mode mode;
    };
    for (const Case& c : {Case{"handshake stalled", LoopbackWebSocketServer::Mode::Stall},
                          Case{"closed at once", LoopbackWebSocketServer::Mode::Accept}}) {
        SCOPED_TRACE(c.name);
        LoopbackWebSocketServer server;
        server.SetMode(c.mode);
        // A server that greets every connection as it opens.
        server.OnOpen = [&server](int conn) { server.SendBinary(conn, FromHex("05 00 00 00 01")); };
        if (LuaManager::Existing() == nullptr) StartGame();
        ClearJournal();
        Run(R"(
            local mgr = Singletion_TCPClientMgr.Instance
            mgr.OnSocketConnectResult = function(g) note('connect ' .. tostring(g.isConnect)) end
            mgr.OnSocketHasError = function(g) note('error') end
            NetPacketCenter.RegistLuaReceiveFunc(function(cmd) note('recv ' .. cmd) end)
            mgr:ClearIpPool(4)
            mgr:AddIpToPool(4, '127.0.0.1', ')" +
            std::to_string(server.Port()) + R"(')
            mgr:ConnectSocket(4, 1)
        )");
        if (c.mode == LoopbackWebSocketServer::Mode::Stall) {
            ASSERT_TRUE(Until([&] { return server.AcceptedCount() == 1; }));
        }
        Run("Singletion_TCPClientMgr.Instance:CloseSocket(4)");
        ASSERT_TRUE(Until([&] { return server.AcceptedCount() == 1 && server.EndedCount() == 1; }));
        Step(40, 0.1);  // past the time-out
        EXPECT_TRUE(Journal().empty());
    }
}

// Every group counts its time-out once per frame, in the game manager's pump: with frames of 0.5 s the
// 3 s run out in the sixth frame. A group made inside the pump (from a report) counts from the next frame.
TEST_F(NetScriptTest, TheGameManagerPumpsEveryGroupOncePerFrame) {
    StartGame(R"(
        local mgr = Singletion_TCPClientMgr.Instance
        mgr.OnSocketConnectResult = function(g)
            note('connect ' .. g.socketType .. ' ' .. tostring(g.isConnect) .. ' frame ' .. Time.frameCount)
            if g.socketType == 1 then mgr:ConnectSocket(5, 1) end
        end
        -- No pools: only the pump's clock can answer.
        mgr:ConnectSocket(1, 1)
        mgr:ConnectSocket(3, 1)
    )");
    const int start = Time::frameCount();
    Step(5, 0.5);
    EXPECT_TRUE(Journal().empty());
    Step(1, 0.5);
    const std::string at = std::to_string(start + 5);
    EXPECT_EQ(Journal(), (Lines{"connect 1 false frame " + at, "connect 3 false frame " + at}));
    Step(5, 0.5);
    EXPECT_EQ(Journal().size(), 2u);
    Step(1, 0.5);
    EXPECT_EQ(Journal().back(), "connect 5 false frame " + std::to_string(start + 11));
}

TEST_F(NetScriptTest, QuittingClosesTheHostThenEveryGroupAndWaitsForTheCloseHandshakes) {
    LoopbackWebSocketServer server;
    StartGame(ClientScript(server.Port()) + R"(
        mgr:AddIpToPool(3, '127.0.0.1', ')" +
              std::to_string(server.Port()) + R"(')
        mgr:ConnectSocket(3, 1)
        -- What would tell of anything after the quit.
        NetPacketCenter.RegistLuaReceiveFunc(function(cmd) print('script receives ' .. cmd) end)
        mgr.OnSocketHasError = function(g) print('script hears an error') end
        -- Says when the Lua state goes.
        stateGoes = newproxy(true)
        getmetatable(stateGoes).__gc = function() print('the Lua state closes') end
    )");
    ASSERT_TRUE(Until([&] { return server.OpenCount() == 2 && server.Messages().size() == 2; }));
    log.Clear();
    for (int c : server.OpenConnections()) server.SendBinary(c, FromHex("E9 03 00 00"));  // in flight
    Player::Shutdown();  // the application quits
    // The Lua state went first, then the groups.
    Lines order;
    for (const std::string& l : log.Formatted())
        if (l == "[I] the Lua state closes" || l.rfind("[I] 关闭连接 ", 0) == 0) order.push_back(l);
    EXPECT_EQ(order, (Lines{"[I] the Lua state closes", "[I] 关闭连接 0", "[I] 关闭连接 3"}));
    EXPECT_FALSE(TCPClientMgr::Instance()->OnSocketHasError);
    EXPECT_FALSE(TCPClientMgr::Instance()->OnSocketConnectResult);
    // The close handshakes finished inside the quit: the server has answered both close frames.
    EXPECT_EQ(WebSocket::ClosingCount(), 0u);
    NetService::PollAll();
    EXPECT_EQ(server.CloseCodes(), (std::vector<uint16_t>{1000, 1000}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "关闭连接 0"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "关闭连接 3"));
    EXPECT_FALSE(log.ContainsSubstring("script "));
    EXPECT_FALSE(log.ContainsSubstring("call error function"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The manager's callbacks and the receive function belong to the Lua state that set them: once it is
// closed they do nothing, until the new scripts set theirs.
TEST_F(NetScriptTest, CallbacksOfAClosedStateAreInert) {
    LoopbackWebSocketServer server;
    StartGame(R"(
        local mgr = Singletion_TCPClientMgr.Instance
        mgr.OnSocketConnectResult = function(g) print('old state hears a connect') end
        mgr.OnSocketHasError = function(g) print('old state hears an error') end
        NetPacketCenter.RegistLuaReceiveFunc(function(cmd) print('old state receives') end)
    )");
    LuaManager::Instance()->Close();
    TCPClientMgr* mgr = TCPClientMgr::Instance();
    EXPECT_TRUE(mgr->OnSocketConnectResult);  // still set, but inert
    mgr->ConnectSocket(1, 1);                 // answered by the time-out
    mgr->SendPacket(1001, 1);                 // not connected: the error callback
    mgr->AddIpToPool(2, "127.0.0.1", std::to_string(server.Port()));
    mgr->ConnectSocket(2, 1);
    ASSERT_TRUE(Until([&] { return server.OpenCount() == 1; }));
    server.SendBinary(server.OpenConnections()[0], FromHex("01 00 00 00"));
    Until([] { return false; }, 50);
    Step(8, 0.5);
    EXPECT_FALSE(log.ContainsSubstring("old state"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Socket 1 connect:False"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(NetScriptTest, ThePublishedMembersRefuseBadInputWithAScriptError) {
    StartGame();
    Run(R"(
        local mgr = Singletion_TCPClientMgr.Instance
        -- Pool texts are taken as they are: a port that does not read fails its connection later.
        mgr:AddIpToPool(6, '127.0.0.1', 'eighty')
        assert(mgr:SocketConnected(4) == false)
        local ok, err
        -- A manager of its own, and a group made by a script.
        local own = TCPClientMgr.New()
        assert(own ~= mgr)
        local g = WebClientGroup.New(2)
        g:AddIPToPool('127.0.0.1', '1')
        local copy = g:Clone(5)
        assert(copy.socketType == 5 and copy.status == 0 and copy.isConnect == false)
        local answered
        g:SetCbOnSocketError(function(x) end)
        g:BeginConnect(function(x) answered = x end)
        g:CloseAll()
        assert(answered == nil)
        local unit = WebClientUnit.New(1)
        assert(unit.socketType == 1 and unit.isConnect == false and unit.socketGroupIPInfo == nil)
        ok, err = pcall(function() unit:SendPacket(nil) end)
        assert(not ok)
        mgr:SendPacket(1, nil, 7)      -- no group of type 7: dropped
        mgr:SendPacket(1, 'ab', 7, 1, 2)
    )");
}

}  // namespace
}  // namespace gh::test
