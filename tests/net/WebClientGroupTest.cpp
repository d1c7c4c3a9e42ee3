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
    auto g = Group();
    g->AddIPToPool("127.0.0.1", Port(server));
    g->SetAliveCount(2);
    g->BeginConnect(Result("a"));
    EXPECT_EQ(CountLog("没有可用ip用于链接... 0"), 1);
    ASSERT_TRUE(Until([&] { return !results.empty(); }));
    EXPECT_EQ(results, Lines{"a:1"});
    EXPECT_EQ(g->ConnectedCount(), 1u);
}

TEST_F(WebClientGroupTest, CloseAllDropsTheRequestButTheTimeOutKeepsCounting) {
    LoopbackWebSocketServer server;
    auto g = Group();
    g->AddIPToPool("127.0.0.1", DeadPort());
    g->BeginConnect(Result("a"));
    Step(4, 0.5);  // 2 s counted
    g->CloseAll();
    EXPECT_EQ(g->PendingConnectCount(), 0u);
    EXPECT_TRUE(g->ConnectTimeOutArmed());
    Step(10, 0.5);  // an idle group does not count
    EXPECT_TRUE(results.empty());
    g->BeginConnect(Result("b"));
    Step(2, 0.5);  // 1 s more: 3 s in all
    EXPECT_EQ(results, Lines{"b:0"});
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

TEST_F(WebClientGroupTest, AShortGroupNeitherReplacesNorReports) {
    LoopbackWebSocketServer server;
    auto g = Group(static_cast<int32_t>(enSocketType::SocketType_Short));
    g->AddIPToPool("127.0.0.1", Port(server));
    g->BeginConnect(Result("a"));
    ASSERT_TRUE(Until([&] { return g->isConnect(); }));
    server.Close(server.OpenConnections()[0]);
    ASSERT_TRUE(Until([&] { return g->ConnectedCount() == 0; }));
    Until([] { return false; }, 20);
    EXPECT_EQ(socketErrors, 0);
    EXPECT_EQ(g->status(), Status::NormalUse);
    EXPECT_FALSE(g->isConnect());
    g->BeginConnect(Result("b"));
    EXPECT_EQ(results, (Lines{"a:1", "b:0"}));
    EXPECT_EQ(server.AcceptedCount(), 1);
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

TEST_F(WebClientGroupTest, PortsThatAreNotNumbersAreRefusedWhenAdded) {
    auto g = Group();
    for (const char* port : {"", "80a", " 80", "80 ", "0x50", "99999999999", "8.0"}) {
        SCOPED_TRACE(port);
        EXPECT_THROW(g->AddIPToPool("127.0.0.1", port), std::invalid_argument);
    }
    EXPECT_TRUE(g->IpPool().empty());
    g->AddIPToPool("a", "1");
    g->AddIPToPool("b", "-1");  // a number: the connect itself fails
    ASSERT_EQ(g->IpPool().size(), 2u);
    EXPECT_EQ(g->IpPool()[1]->index, 1);
    auto copy = g->Clone(4);
    EXPECT_EQ(copy->socketType(), 4);
    ASSERT_EQ(copy->IpPool().size(), 2u);
    EXPECT_EQ(copy->IpPool()[1]->ip, "b");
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

TEST_F(WebClientGroupTest, AConnectRequestFromTheTimeOutsOwnCallbackIsDropped) {
    auto g = Group();
    bool again = true;
    g->BeginConnect(WebClientGroup::GroupAction(
        std::function<void(std::shared_ptr<WebClientGroup>)>([&](std::shared_ptr<WebClientGroup> self) {
            results.push_back("first");
            if (again) {
                again = false;
                self->BeginConnect(Result("inner"));
            }
        })));
    Step(6, 0.5);
    // The request made inside the time-out's callbacks is cleared with them; the group stays connecting.
    EXPECT_EQ(results, Lines{"first"});
    EXPECT_EQ(g->status(), Status::StartConnect);
    EXPECT_EQ(g->PendingConnectCount(), 0u);
    Step(10, 0.5);
    EXPECT_EQ(results, Lines{"first"});
}

}  // namespace
}  // namespace gh::test
