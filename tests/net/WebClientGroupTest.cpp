#include "net/WebClientGroup.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "devserver/LoopbackWebSocketServer.h"
#include "engine/loop/Time.h"
#include "net/NetFixture.h"
#include "net/NetPacketCenter.h"
#include "net/NetTestUtil.h"
#include "net/enSocketType.h"

namespace gh::test {
namespace {

using Status = WebClientGroup::SocketGroupStatus;
using Lines = std::vector<std::string>;

class WebClientGroupTest : public NetTest {
protected:
    static std::string Port(const LoopbackWebSocketServer& s) { return std::to_string(s.Port()); }
    // A port nobody listens on.
    static std::string DeadPort() {
        LoopbackWebSocketServer gone;
        return Port(gone);
    }
    int CountLog(const std::string& line) {
        int n = 0;
        for (const auto& l : log.Lines())
            if (l.text == line) ++n;
        return n;
    }
};

TEST_F(WebClientGroupTest, MessagesTravelAsFramesBothWays) {
    LoopbackWebSocketServer server;
    auto g = Group(3);
    g->AddIPToPool("127.0.0.1", Port(server));
    g->BeginConnect(Result("a"));
    ASSERT_TRUE(Until([&] { return g->isConnect(); }));

    Lines got;
    NetPacketCenter::RegisterRequest(
        1001, NetPacketCenter::PacketAction(std::function<void(const PacketInfo&)>([&](const PacketInfo& p) {
            got.push_back(p.ToString() + " [" + Hex(*p.PacketBytes) + "] " + std::to_string(p.TimeStamp));
        })));
    int conn = server.OpenConnections()[0];
    server.SendBinary(conn, FromHex("E9 03 00 00 00 FF 00"));
    server.SendBinary(conn, FromHex("E9 03 00 00"));
    ASSERT_TRUE(Until([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (Lines{"Cmd:1001.Socket:3 [00 FF 00] 0", "Cmd:1001.Socket:3 [] 0"}));

    g->SendPacket(PacketInfo(1001, 0, Shared("01 02"), 3));
    g->SendPacket(PacketInfo(-1, 0, nullptr, 3));
    ASSERT_TRUE(Until([&] { return server.Messages().size() == 2; }));
    EXPECT_EQ(Hex(server.Messages()[0].bytes), "E9 03 00 00 01 02");
    EXPECT_TRUE(server.Messages()[0].binary);
    EXPECT_EQ(Hex(server.Messages()[1].bytes), "FF FF FF FF");
}

TEST_F(WebClientGroupTest, EveryRequestIsAnsweredOnceWhenTheFirstConnectionOpens) {
    LoopbackWebSocketServer server;
    auto g = Group();
    for (int i = 0; i < 3; ++i) g->AddIPToPool("127.0.0.1", Port(server));
    g->SetAliveCount(3);
    g->BeginConnect(Result("a"));
    g->BeginConnect(Result("b"));
    EXPECT_EQ(g->status(), Status::StartConnect);
    EXPECT_EQ(g->ConnectingCount(), 3u);
    ASSERT_TRUE(Until([&] { return g->ConnectedCount() == 3; }));
    EXPECT_EQ(results, (Lines{"a:1", "b:1"}));
    EXPECT_EQ(g->status(), Status::NormalUse);
    EXPECT_EQ(CountLog("服务器连接成功 0"), 1);
    EXPECT_EQ(server.OpenCount(), 3u);

    // In use: answered at once, nothing more opened even with a larger wanted count.
    g->SetAliveCount(5);
    g->BeginConnect(Result("c"));
    EXPECT_EQ(results.back(), "c:1");
    Until([] { return false; }, 20);
    EXPECT_EQ(server.AcceptedCount(), 3);

    // A message goes out on every open connection.
    g->SendPacket(PacketInfo(7, 0, nullptr, 0));
    ASSERT_TRUE(Until([&] { return server.Messages().size() == 3; }));
}

TEST_F(WebClientGroupTest, NoConnectionWithinThreeSecondsAnswersWithFailureAndClosesAll) {
    struct Case {
        const char* name;
        int wanted;
        bool emptyPool;
    };
    for (const Case& c : {Case{"refused first address", 1, false}, Case{"empty pool", 1, true},
                          Case{"nothing wanted", 0, false}}) {
        SCOPED_TRACE(c.name);
        results.clear();
        log.Clear();
        LoopbackWebSocketServer live;
        auto g = Group();
        if (!c.emptyPool) {
            g->AddIPToPool("127.0.0.1", DeadPort());
            g->AddIPToPool("127.0.0.1", Port(live));
        }
        g->SetAliveCount(c.wanted);
        g->BeginConnect(Result("a"));
        if (c.emptyPool) {
            EXPECT_TRUE(log.Contains(LogLevel::Info, "没有可用ip用于链接... 0"));
        }
        Step(5, 0.5);  // 2.5 s: not yet
        EXPECT_TRUE(results.empty());
        Step(1, 0.5);
        EXPECT_EQ(results, Lines{"a:0"});
        EXPECT_EQ(g->status(), Status::WaitForAwake);
        EXPECT_TRUE(log.Contains(LogLevel::Info, "服务器连接超时 0"));
        EXPECT_TRUE(log.Contains(LogLevel::Info, "关闭连接 0"));
        EXPECT_EQ(live.AcceptedCount(), 0);  // the failed address is not rotated away from
        if (!c.emptyPool) {
            EXPECT_FALSE(g->IpPool()[0]->ipUsed);
            // The next request tries the first address again.
            g->BeginConnect(Result("b"));
            EXPECT_EQ(g->IpPool()[0]->ipUsed, c.wanted > 0);
            EXPECT_FALSE(g->IpPool()[1]->ipUsed);
            g->CloseAll();
        }
        Step(10, 0.5);
        EXPECT_EQ(results.size(), 1u);
    }
}

TEST_F(WebClientGroupTest, TheTimeOutCountsScaledGameTime) {
    auto g = Group();
    g->BeginConnect(Result("a"));
    Time::SetTimeScale(0);
    Step(100, 0.5);
    EXPECT_TRUE(results.empty());
    Time::SetTimeScale(1);
    Step(6, 0.5);
    EXPECT_EQ(results, Lines{"a:0"});
}

TEST_F(WebClientGroupTest, MoreWantedThanThePoolHoldsStillSucceeds) {
    LoopbackWebSocketServer server;
    auto g = Group(3);
    g->AddIPToPool("127.0.0.1", Port(server));
    g->SetAliveCount(2);
    g->BeginConnect(Result("a"));
    // The one count check so far found no second entry.
    EXPECT_EQ(CountLog("没有可用ip用于链接... 3"), 1);
    ASSERT_TRUE(Until([&] { return !results.empty(); }));
    Until([] { return false; }, 20);
    EXPECT_EQ(results, Lines{"a:1"});
    EXPECT_TRUE(g->isConnect());
    EXPECT_EQ(g->ConnectedCount(), 1u);
    EXPECT_EQ(server.AcceptedCount(), 1);
    // Each later count check logs again: here the one after the connection is lost while another
    // request is open.
    server.Drop(server.OpenConnections()[0]);
    ASSERT_TRUE(Until([&] { return socketErrors == 1; }));
    g->BeginConnect(Result("b"));
    EXPECT_EQ(CountLog("没有可用ip用于链接... 3"), 2);
    ASSERT_TRUE(Until([&] { return results.size() == 2; }));
    EXPECT_EQ(results.back(), "b:1");
}

TEST_F(WebClientGroupTest, CloseAllDropsTheRequestAndANewOneGetsTheWholeTimeOut) {
    LoopbackWebSocketServer server;
    server.SetMode(LoopbackWebSocketServer::Mode::Stall);
    auto g = Group();
    g->AddIPToPool("127.0.0.1", Port(server));
    g->BeginConnect(Result("a"));
    Step(4, 0.5);  // 2 s counted
    ASSERT_TRUE(Until([&] { return server.AcceptedCount() == 1; }));
    g->CloseAll();
    EXPECT_EQ(g->PendingConnectCount(), 0u);
    EXPECT_FALSE(g->ConnectTimeOutArmed());
    EXPECT_EQ(g->ConnectTime(), 0);
    // The attempt is abandoned: the server sees it end, and nothing of it ever reaches the group.
    ASSERT_TRUE(Until([&] { return server.EndedCount() == 1; }));
    Step(10, 0.5);
    EXPECT_TRUE(results.empty());
    g->BeginConnect(Result("b"));
    Step(5, 0.5);  // 2.5 s of the new request
    EXPECT_TRUE(results.empty());
    Step(1, 0.5);
    EXPECT_EQ(results, Lines{"b:0"});
    EXPECT_EQ(socketErrors, 0);
}

TEST_F(WebClientGroupTest, LosingTheLastConnectionClosesTheGroupAndReports) {
    LoopbackWebSocketServer server;
    auto g = Group();
    g->AddIPToPool("127.0.0.1", Port(server));
    g->AddIPToPool("127.0.0.1", Port(server));
    g->SetAliveCount(2);
    g->BeginConnect(Result("a"));
    ASSERT_TRUE(Until([&] { return g->ConnectedCount() == 2 && server.OpenCount() == 2; }));

    // One of two: a replacement opens, nobody is told.
    server.Close(server.OpenConnections()[0]);
    ASSERT_TRUE(Until([&] { return server.AcceptedCount() == 3 && g->ConnectedCount() == 2; }));
    EXPECT_EQ(socketErrors, 0);
    EXPECT_EQ(g->status(), Status::NormalUse);

    // Then both: the group closes and reports once.
    for (int c : server.OpenConnections()) server.Drop(c);
    ASSERT_TRUE(Until([&] { return socketErrors > 0; }));
    Until([] { return false; }, 20);
    EXPECT_EQ(socketErrors, 1);
    EXPECT_EQ(g->status(), Status::WaitForAwake);
    EXPECT_FALSE(g->isConnect());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "网络错误 连接数为0 需要关闭"));
    for (const auto& e : g->IpPool()) EXPECT_FALSE(e->ipUsed);
}

// The last connection ends by a close frame (the closed event, reported inside it) or by an abrupt drop
// (the error event, reported at the next update): the socket error comes once and the unit is closed.
// A SocketType_Short group neither reopens nor reports.
TEST_F(WebClientGroupTest, TheLossOfTheLastConnectionIsReportedOnce) {
    struct Case {
        const char* name;
        bool drop;
        bool isShort;
        const char* logged;
    };
    const Case cases[] = {
        {"close frame", false, false, "WebSocket Closed! code4001, bye"},
        {"drop", true, false, "WebSocket onError: "},
        {"close frame, short", false, true, "WebSocket Closed! code4001, bye"},
        {"drop, short", true, true, "WebSocket onError: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        socketErrors = 0;
        results.clear();
        log.Clear();
        LoopbackWebSocketServer server;
        auto g = Group(c.isShort ? static_cast<int32_t>(enSocketType::SocketType_Short) : 1);
        g->AddIPToPool("127.0.0.1", Port(server));
        g->BeginConnect(Result("a"));
        ASSERT_TRUE(Until([&] { return g->isConnect() && server.OpenCount() == 1; }));
        if (c.drop)
            server.Drop(server.OpenConnections()[0]);
        else
            server.Close(server.OpenConnections()[0], 4001, "bye");
        ASSERT_TRUE(Until([&] { return g->ConnectedCount() == 0; }));
        Until([] { return false; }, 20);
        EXPECT_TRUE(log.ContainsSubstring(c.logged));
        EXPECT_FALSE(g->IpPool()[0]->ipUsed);
        EXPECT_FALSE(g->isConnect());
        EXPECT_EQ(server.AcceptedCount(), 1);  // nothing reopened
        if (c.isShort) {
            EXPECT_EQ(socketErrors, 0);
            EXPECT_EQ(g->status(), Status::NormalUse);
            EXPECT_FALSE(log.ContainsSubstring("网络错误"));
            // Still in use: answered at once, and nothing opened.
            g->BeginConnect(Result("b"));
            EXPECT_EQ(results, (Lines{"a:1", "b:0"}));
            Until([] { return false; }, 20);
            EXPECT_EQ(server.AcceptedCount(), 1);
        } else {
            EXPECT_EQ(socketErrors, 1);
            EXPECT_EQ(g->status(), Status::WaitForAwake);
            EXPECT_EQ(CountLog("网络错误 连接数为0 需要关闭"), 1);
        }
    }
}

// Whatever a peer sends, nothing crashes, nothing is dispatched, and the group reports the loss once.
TEST_F(WebClientGroupTest, BadPeersCostTheConnectionOnly) {
    struct Case {
        const char* name;
        const char* raw;
        bool drop;
    };
    for (const Case& c : {Case{"garbage", "FF 00 12 34", false},
                          Case{"oversized frame", "82 7F 00 00 00 00 01 00 00 01", false},
                          Case{"closed mid-frame", "82 7E 01 00 E9 03", true}}) {
        SCOPED_TRACE(c.name);
        socketErrors = 0;
        LoopbackWebSocketServer server;
        auto g = Group();
        int dispatched = 0;
        NetPacketCenter::RegistLuaReceiveFunc(
            NetPacketCenter::PostReceiveBytes(std::function<void(int32_t, int32_t, LuaBytes)>(
                [&](int32_t, int32_t, LuaBytes) { ++dispatched; })));
        g->AddIPToPool("127.0.0.1", Port(server));
        g->BeginConnect(Result("a"));
        ASSERT_TRUE(Until([&] { return g->isConnect() && server.OpenCount() == 1; }));
        server.SendRaw(server.OpenConnections()[0], FromHex(c.raw));
        if (c.drop) server.Drop(server.OpenConnections()[0]);
        ASSERT_TRUE(Until([&] { return socketErrors == 1; }));
        EXPECT_EQ(dispatched, 0);
        EXPECT_EQ(g->status(), Status::WaitForAwake);
        NetPacketCenter::Reset();
    }
}

// A port text that does not read fails that one connection like a refused one: the entry is released,
// the request waits for the time-out, and the group never waits on a unit that cannot answer.
TEST_F(WebClientGroupTest, APortThatIsNotANumberFailsItsConnection) {
    for (const char* port : {"", "80a", " 80", "80 ", "0x50", "99999999999", "8.0"}) {
        SCOPED_TRACE(port);
        results.clear();
        log.Clear();
        auto g = Group();
        g->AddIPToPool("127.0.0.1", port);
        ASSERT_EQ(g->IpPool().size(), 1u);
        g->BeginConnect(Result("a"));
        EXPECT_TRUE(log.ContainsSubstring("连接服务器失败!!!"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_FALSE(g->IpPool()[0]->ipUsed);
        EXPECT_EQ(g->ConnectingCount(), 0u);
        EXPECT_EQ(g->status(), Status::StartConnect);
        EXPECT_TRUE(g->ConnectTimeOutArmed());
        Step(6, 0.5);
        EXPECT_EQ(results, Lines{"a:0"});
        EXPECT_EQ(g->status(), Status::WaitForAwake);
    }
}

TEST_F(WebClientGroupTest, ThePoolKeepsItsEntriesInOrderAndClonesThem) {
    auto g = Group();
    g->AddIPToPool("a", "1");
    g->AddIPToPool("b", "-1");
    ASSERT_EQ(g->IpPool().size(), 2u);
    EXPECT_EQ(g->IpPool()[1]->index, 1);
    auto copy = g->Clone(4);
    EXPECT_EQ(copy->socketType(), 4);
    EXPECT_EQ(copy->status(), Status::WaitForAwake);
    ASSERT_EQ(copy->IpPool().size(), 2u);
    EXPECT_EQ(copy->IpPool()[1]->ip, "b");
    EXPECT_EQ(copy->IpPool()[1]->port, "-1");
    EXPECT_EQ(copy->IpPool()[1]->index, 1);
    EXPECT_NE(copy->IpPool()[1], g->IpPool()[1]);
}

TEST_F(WebClientGroupTest, ClearingThePoolKeepsOpenConnections) {
    LoopbackWebSocketServer server;
    auto g = Group();
    g->AddIPToPool("127.0.0.1", Port(server));
    g->AddIPToPool("127.0.0.1", Port(server));
    g->BeginConnect(Result("a"));
    ASSERT_TRUE(Until([&] { return g->isConnect(); }));
    g->ClearIpPool();
    EXPECT_TRUE(g->isConnect());
    g->CloseAll();
    // A refilled, smaller pool is searched from its first entry.
    g->AddIPToPool("127.0.0.1", Port(server));
    g->BeginConnect(Result("b"));
    EXPECT_TRUE(g->IpPool()[0]->ipUsed);
    ASSERT_TRUE(Until([&] { return results.size() == 2; }));
    EXPECT_EQ(results.back(), "b:1");
}

// A reconnect made inside an answer is not lost with the answers being given: the next open or time-out
// answers it.
TEST_F(WebClientGroupTest, AConnectRequestMadeInsideAnAnswerIsAnsweredNext) {
    struct Case {
        const char* name;
        bool live;  // the first request is answered by an open (else by the time-out)
    };
    for (const Case& c : {Case{"inside the time-out", false}, Case{"inside the open, after a close", true}}) {
        SCOPED_TRACE(c.name);
        results.clear();
        LoopbackWebSocketServer server;
        auto g = Group();
        if (c.live) g->AddIPToPool("127.0.0.1", Port(server));
        bool again = true;
        g->BeginConnect(WebClientGroup::GroupAction(
            std::function<void(std::shared_ptr<WebClientGroup>)>([&](std::shared_ptr<WebClientGroup> self) {
                results.push_back(std::string("first:") + (self->isConnect() ? "1" : "0"));
                if (!again) return;
                again = false;
                if (c.live) self->CloseAll();
                self->BeginConnect(Result("inner"));
            })));
        if (c.live) {
            ASSERT_TRUE(Until([&] { return results.size() == 2; }));
            EXPECT_EQ(results, (Lines{"first:1", "inner:1"}));
        } else {
            Step(6, 0.5);
            // Still connecting for the inner request: the update did not close the group.
            EXPECT_EQ(results, Lines{"first:0"});
            EXPECT_EQ(g->status(), Status::StartConnect);
            EXPECT_EQ(g->PendingConnectCount(), 1u);
            Step(6, 0.5);
            EXPECT_EQ(results, (Lines{"first:0", "inner:0"}));
            EXPECT_EQ(g->status(), Status::WaitForAwake);
        }
        g->CloseAll();
    }
}

// Without a socket-error callback the group reports nowhere and goes on.
TEST_F(WebClientGroupTest, ASocketErrorCallbackNeverSetIsSkipped) {
    LoopbackWebSocketServer server;
    auto g = std::make_shared<WebClientGroup>(0);
    groups.push_back(g);
    g->AddIPToPool("127.0.0.1", Port(server));
    g->BeginConnect(Result("a"));
    ASSERT_TRUE(Until([&] {
        g->Update();
        return g->isConnect() && server.OpenCount() == 1;
    }));
    server.Close(server.OpenConnections()[0], 4001, "bye");
    ASSERT_TRUE(Until([&] {
        g->Update();
        return g->status() == Status::WaitForAwake;
    }));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "网络错误 连接数为0 需要关闭"));
}

}  // namespace
}  // namespace gh::test
