#include "net/TCPClientMgr.h"

#include <gtest/gtest.h>

#include "devserver/LoopbackWebSocketServer.h"
#include "net/NetFixture.h"
#include "net/NetTestUtil.h"

namespace gh::test {
namespace {

using Lines = std::vector<std::string>;

class TCPClientMgrTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        PumpManager();
        M()->OnSocketConnectResult = TCPClientMgr::DelegateSocketConnect(
            std::function<void(std::shared_ptr<WebClientGroup>)>([this](std::shared_ptr<WebClientGroup> g) {
                heard.push_back("connect " + std::to_string(g->socketType()) + " " +
                                (g->isConnect() ? "1" : "0"));
            }));
        M()->OnSocketHasError = TCPClientMgr::DelegateSocketError(
            std::function<void(std::shared_ptr<WebClientGroup>)>([this](std::shared_ptr<WebClientGroup> g) {
                heard.push_back("error " + std::to_string(g->socketType()) + " " +
                                (g->isConnect() ? "1" : "0"));
            }));
    }
    static TCPClientMgr* M() { return TCPClientMgr::Instance(); }
    // The log from the first line equal to `from` on, as "[I] text".
    Lines LogFrom(const std::string& from) {
        Lines all = log.Formatted(), out;
        bool on = false;
        for (auto& l : all) {
            if (l == from) on = true;
            if (on) out.push_back(l);
        }
        return out;
    }
    Lines heard;
};

TEST_F(TCPClientMgrTest, WhatTheScriptsHearAndTheLogSays) {
    LoopbackWebSocketServer server;
    M()->AddIpToPool(0, "127.0.0.1", std::to_string(server.Port()));
    M()->ConnectSocket(0, 1);
    M()->ConnectSocket(0, 1);  // two requests: two answers
    ASSERT_TRUE(Until([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (Lines{"connect 0 1", "connect 0 1"}));
    EXPECT_EQ(LogFrom("[I] 开始链接Socket 0"),
              (Lines{"[I] 开始链接Socket 0", "[I] 开始链接Socket 0", "[I] 服务器连接成功 0",
                     "[I] Socket 0 connect:True", "[I] Socket 0 connect:True"}));
    EXPECT_TRUE(M()->SocketConnected(0));

    // In use: answered at once.
    M()->ConnectSocket(0, 3);
    EXPECT_EQ(heard.back(), "connect 0 1");

    // The last connection lost.
    log.Clear();
    heard.clear();
    server.Close(server.OpenConnections()[0]);
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, Lines{"error 0 0"});
    EXPECT_EQ(
        LogFrom("[I] 网络错误 连接数为0 需要关闭"),
        (Lines{"[I] 网络错误 连接数为0 需要关闭", "[I] 关闭连接 0", "[E] Socket 0 call error function."}));
}

// An empty pool, two requests, three pump updates of 1.0 s: both are answered, not connected, during the
// third, with these lines in this order.
TEST_F(TCPClientMgrTest, ATimeOutAnswersEveryRequestWithFalse) {
    M()->ClearIpPool(0);  // makes the group, with nothing in its pool
    log.Clear();
    M()->ConnectSocket(0, 1);
    M()->ConnectSocket(0, 1);
    Step(2, 1.0);
    EXPECT_TRUE(heard.empty());
    Step(1, 1.0);
    EXPECT_EQ(heard, (Lines{"connect 0 0", "connect 0 0"}));
    EXPECT_EQ(log.Formatted(),
              (Lines{"[I] 开始链接Socket 0", "[I] 没有可用ip用于链接... 0", "[I] 开始链接Socket 0",
                     "[I] 服务器连接超时 0", "[I] Socket 0 connect:False", "[I] Socket 0 connect:False",
                     "[I] 关闭连接 0"}));
    EXPECT_FALSE(M()->SocketConnected(0));
    // (With the time scale at 0 nothing times out: WebClientGroupTest.TheTimeOutCountsScaledGameTime.)
}

TEST_F(TCPClientMgrTest, ACloseAnswersNothing) {
    LoopbackWebSocketServer server;
    server.SetMode(LoopbackWebSocketServer::Mode::Stall);
    M()->AddIpToPool(1, "127.0.0.1", std::to_string(server.Port()));
    M()->ConnectSocket(1, 1);
    ASSERT_TRUE(Until([&] { return server.AcceptedCount() == 1; }));
    log.Clear();
    M()->CloseSocket(1);
    EXPECT_EQ(log.Formatted(), Lines{"[I] 关闭连接 1"});
    ASSERT_TRUE(Until([&] { return server.EndedCount() == 1; }));
    Step(10, 0.5);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TCPClientMgrTest, SendsToAGroupThatIsNotConnectedReportTheGroup) {
    M()->SendPacket(1001, 4, {2001});  // no group: nothing at all
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(M()->SocketConnected(4));
    M()->CloseSocket(4);
    M()->StartHeatBeat(4);
    EXPECT_EQ(M()->Group(4), nullptr);

    M()->ClearIpPool(4);
    log.Clear();
    // Reply ids on a group that is not connected start no overlay (there is no UI to open one here).
    M()->SendPacket(1001, Shared("01"), 4, {2001, 2002});
    M()->SendPacket(1002, 4);
    EXPECT_EQ(heard, (Lines{"error 4 0", "error 4 0"}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TCPClientMgrTest, ASendWithoutReplyIdsNeedsNoOverlay) {
    LoopbackWebSocketServer server;
    M()->AddIpToPool(2, "127.0.0.1", std::to_string(server.Port()));
    M()->ConnectSocket(2, 1);
    ASSERT_TRUE(Until([&] { return M()->SocketConnected(2) && server.OpenCount() == 1; }));
    M()->SendPacket(1001, Shared("01 02"), 2, {});
    M()->SendPacket(5, 2);
    ASSERT_TRUE(Until([&] { return server.Messages().size() == 2; }));
    EXPECT_EQ(Hex(server.Messages()[0].bytes), "E9 03 00 00 01 02");
    EXPECT_EQ(Hex(server.Messages()[1].bytes), "05 00 00 00");
    // Reply ids need the overlay; without a UI root it cannot open, and the message is not sent.
    EXPECT_THROW(M()->SendPacket(6, 2, {7}), std::runtime_error);
    Until([] { return false; }, 20);
    EXPECT_EQ(server.Messages().size(), 2u);
}

TEST_F(TCPClientMgrTest, OnDestroyClosesEverythingWithoutTellingTheScripts) {
    LoopbackWebSocketServer server;
    M()->AddIpToPool(0, "127.0.0.1", std::to_string(server.Port()));
    M()->AddIpToPool(3, "127.0.0.1", std::to_string(server.Port()));
    M()->ConnectSocket(0, 1);
    M()->ConnectSocket(3, 1);
    ASSERT_TRUE(Until([&] { return server.OpenCount() == 2; }));
    heard.clear();
    M()->OnDestroy();
    EXPECT_FALSE(M()->OnSocketHasError);
    EXPECT_FALSE(M()->OnSocketConnectResult);
    ASSERT_TRUE(Until([&] { return server.OpenCount() == 0; }));
    EXPECT_EQ(server.CloseCodes(), (std::vector<uint16_t>{1000, 1000}));
    Step(10, 0.5);
    EXPECT_TRUE(heard.empty());
    // The groups stay and connect again.
    ASSERT_NE(M()->Group(0), nullptr);
    M()->ConnectSocket(0, 1);
    ASSERT_TRUE(Until([&] { return M()->SocketConnected(0); }));
}

}  // namespace
}  // namespace gh::test
