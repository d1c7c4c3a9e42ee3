/*
 * Drives a WebClientUnit against loopback WebSocket servers and checks what its owner is told, and
 * when. Unit() builds a unit whose error callback counts in errors and whose connect callback
 * appends the state it sees to connects, then starts connecting at once. Poll() turns the network
 * without calling Update(), so a test can tell a report made inside a network event from one held
 * back until the next Update(). The framing test needs no socket and fixes the byte layout that
 * the send and receive test at the end relies on.
 */
#include "net/WebClientUnit.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "devserver/LoopbackWebSocketServer.h"
#include "engine/net/NetService.h"
#include "engine/net/WebSocket.h"
#include "net/NetFixture.h"
#include "net/NetTestUtil.h"

namespace gh::test {
namespace {

using State = WebClientUnit::ConnectState;

TEST(WebClientUnitFrame, CommandIdLittleEndianThenThePayload) {
    struct Case {
        int32_t cmd;
        const char* payload;  // nullptr: no payload
        const char* frame;
    };
    // 1001 is 0x3E9, so the low byte E9 goes first, then 03 00 00. -1 is all ones in two's
    // complement. A null payload and an empty one both leave a frame of just the four id bytes.
    for (const Case& c : {Case{1001, "01 02", "E9 03 00 00 01 02"}, Case{-1, nullptr, "FF FF FF FF"},
                          Case{0, "", "00 00 00 00"}, Case{0x12345678, "FF 00", "78 56 34 12 FF 00"}}) {
        PacketInfo p(c.cmd, 0, c.payload ? Shared(c.payload) : nullptr, 0);
        EXPECT_EQ(Hex(WebClientUnit::CombinePacket(p)), c.frame);
    }
}

class WebClientUnitTest : public NetTest {
protected:
    // The error callback is set before BeginConnect, and a connect can already have failed when
    // this returns, as with a bad port. The connect lambda stores the state at the moment of the
    // callback, not the one the unit reaches later. The 2 given to the constructor comes back as
    // "Socket:2" in received packets.
    std::shared_ptr<WebClientUnit> Unit(std::shared_ptr<IPInfo> entry) {
        auto u = std::make_shared<WebClientUnit>(2);
        u->SetSocketErrorCallBack(
            WebClientUnit::UnitAction(std::function<void(std::shared_ptr<WebClientUnit>)>(
                [this](std::shared_ptr<WebClientUnit>) { ++errors; })));
        u->BeginConnect(
            entry, WebClientUnit::UnitAction(std::function<void(std::shared_ptr<WebClientUnit>)>(
                       [this](std::shared_ptr<WebClientUnit> x) { connects.push_back(x->connectState()); })));
        return u;
    }
    // Polls the network only: no per-frame update runs.
    static bool Poll(const std::function<bool()>& done) {
        // The limit counts polls, not time, so a condition that never comes true fails the test
        // instead of hanging it. The condition is evaluated once more after the loop, so one met
        // by the very last poll still counts.
        for (int i = 0; i < 100000 && !done(); ++i) NetService::Poll();
        return done();
    }
    std::shared_ptr<IPInfo> Entry(const LoopbackWebSocketServer& s) {
        return std::make_shared<IPInfo>(0, "127.0.0.1", std::to_string(s.Port()));
    }

    // GoogleTest builds a new fixture for each test, so both fields start fresh there. Within a
    // test they add up, which is why tests that loop over cases clear connects themselves.
    int errors = 0;
    std::vector<State> connects;
};

TEST_F(WebClientUnitTest, AFailureAfterOpeningIsReportedAtTheNextUpdate) {
    LoopbackWebSocketServer server;
    auto entry = Entry(server);
    auto unit = Unit(entry);
    EXPECT_EQ(unit->connectState(), State::Connecting);
    EXPECT_TRUE(entry->ipUsed);
    // Both ends must be open: the client's state is checked next, and OpenConnections()[0] needs
    // the server to have listed the connection.
    ASSERT_TRUE(Poll([&] { return unit->isConnect() && server.OpenCount() == 1; }));
    EXPECT_EQ(connects, std::vector<State>{State::ConnectSuccess});

    // Read as a frame header, FF sets all three reserved bits and the undefined opcode 15, so the
    // client has to fail the connection under the WebSocket protocol.
    server.SendRaw(server.OpenConnections()[0], FromHex("FF 00"));  // not a frame
    ASSERT_TRUE(Poll([&] { return unit->connectState() == State::ConnectError; }));
    // The state has already changed during polling, but the owner hears of it only from Update(),
    // which also resets the state to None and frees the entry.
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(log.ContainsSubstring("WebSocket onError: "));
    unit->Update();
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(unit->connectState(), State::None);
    EXPECT_FALSE(entry->ipUsed);
    EXPECT_EQ(unit->socketGroupIPInfo, nullptr);
    // The error is used up by the first Update(); a second one must not report it again.
    unit->Update();
    EXPECT_EQ(errors, 1);
}

// Unlike a protocol error, a close by the peer needs no Update(): polling alone brings errors to
// 1, and by then the state is None and the entry is free again.
TEST_F(WebClientUnitTest, ACloseAfterOpeningIsReportedInsideTheEvent) {
    LoopbackWebSocketServer server;
    auto entry = Entry(server);
    auto unit = Unit(entry);
    ASSERT_TRUE(Poll([&] { return server.OpenCount() == 1; }));
    server.Close(server.OpenConnections()[0], 4000, "maintenance");
    ASSERT_TRUE(Poll([&] { return errors == 1; }));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "WebSocket Closed! code4000, maintenance"));
    EXPECT_EQ(unit->connectState(), State::None);
    EXPECT_FALSE(entry->ipUsed);
}

TEST_F(WebClientUnitTest, ARefusedOrDeclinedConnectFailsOnce) {
    struct Case {
        const char* name;
        bool reject;
        const char* logged;
    };
    for (const Case& c :
         {Case{"refused", false, "WebSocket onError: "},
          Case{"declined", true,
               "WebSocket onError: Unknown: Status Code from Server: 403 and Message: Forbidden"}}) {
        SCOPED_TRACE(c.name);
        connects.clear();
        log.Clear();
        // The server is held by pointer so that the refused case can destroy it before connecting.
        // It is still created there, because its port number is needed for the entry and must be
        // read before the reset.
        auto server = std::make_unique<LoopbackWebSocketServer>();
        if (c.reject) server->SetMode(LoopbackWebSocketServer::Mode::Reject, {}, 403);
        std::shared_ptr<IPInfo> entry = Entry(*server);
        if (!c.reject) server.reset();  // nobody listens there now
        auto unit = Unit(entry);
        ASSERT_TRUE(Poll([&] { return !connects.empty(); }));
        EXPECT_EQ(connects, std::vector<State>{State::ConnectFail});
        EXPECT_TRUE(log.ContainsSubstring(c.logged));
        // The owner releases the entry of a failed connect.
        EXPECT_TRUE(entry->ipUsed);
        // A connect that never opened goes to the connect callback alone; the error callback stays
        // silent.
        EXPECT_EQ(errors, 0);
    }
}

// The port text is checked inside BeginConnect, so the failure is in connects without a single
// poll and no socket is created. A null entry is treated differently: it throws instead of
// reporting ConnectFail.
TEST_F(WebClientUnitTest, APortThatIsNotANumberFailsAtOnce) {
    auto entry = std::make_shared<IPInfo>(0, "127.0.0.1", "80a");
    auto unit = Unit(entry);
    EXPECT_EQ(connects, std::vector<State>{State::ConnectFail});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "连接服务器失败!!!the port '80a' is not a decimal number"));
    EXPECT_EQ(unit->Socket(), nullptr);
    EXPECT_THROW(unit->BeginConnect(nullptr, {}), std::invalid_argument);
}

TEST_F(WebClientUnitTest, ClosingIsQuietAndHarmlessTwice) {
    // Made directly rather than through Unit(), which would start a connect. Closing is allowed on
    // a unit that never connected, while sending on it throws.
    auto idle = std::make_shared<WebClientUnit>(0);
    idle->Close();
    idle->Close();
    EXPECT_EQ(idle->connectState(), State::None);
    EXPECT_THROW(idle->SendPacket(PacketInfo(1, 0, nullptr, 0)), std::logic_error);
}

// Close() gives up a connection in any state, and a new BeginConnect gives up the one it replaces: the
// server sees each attempt end, and nothing of an abandoned attempt reaches the owner.
TEST_F(WebClientUnitTest, AnAbandonedAttemptEndsAndNeverReports) {
    struct Case {
        const char* name;
        bool reconnect;  // replaced by a second BeginConnect instead of closed
    };
    for (const Case& c : {Case{"closed", false}, Case{"replaced", true}}) {
        SCOPED_TRACE(c.name);
        connects.clear();
        LoopbackWebSocketServer stalled;
        stalled.SetMode(LoopbackWebSocketServer::Mode::Stall);
        LoopbackWebSocketServer live;
        auto first = Entry(stalled);
        auto unit = Unit(first);
        // The attempt must have reached the server before it is given up, or the wait for
        // EndedCount() below would have nothing to count.
        ASSERT_TRUE(Poll([&] { return stalled.AcceptedCount() == 1; }));
        std::shared_ptr<IPInfo> second = Entry(live);
        if (c.reconnect) {
            // The swap of entries is complete when BeginConnect returns: the old one is free and
            // the new one taken before any further poll.
            unit->BeginConnect(
                second,
                WebClientUnit::UnitAction(std::function<void(std::shared_ptr<WebClientUnit>)>(
                    [this](std::shared_ptr<WebClientUnit> x) { connects.push_back(x->connectState()); })));
            EXPECT_FALSE(first->ipUsed);
            EXPECT_TRUE(second->ipUsed);
        } else {
            unit->Close();
            EXPECT_FALSE(first->ipUsed);
        }
        ASSERT_TRUE(Poll([&] { return stalled.EndedCount() == 1; }));
        // The condition never holds, so this runs to its limit of 30 and gives a late event of the
        // abandoned attempt the chance to show up before the counts are checked.
        Until([] { return false; }, 30);
        EXPECT_EQ(errors, 0);
        if (c.reconnect) {
            ASSERT_TRUE(Poll([&] { return !connects.empty(); }));
            // Exactly one element: a report from the replaced attempt would make the list longer.
            EXPECT_EQ(connects, std::vector<State>{State::ConnectSuccess});
            EXPECT_EQ(unit->socketGroupIPInfo, second);
        } else {
            EXPECT_TRUE(connects.empty());
            EXPECT_EQ(unit->connectState(), State::None);
        }
        unit->Close();
    }
}

TEST_F(WebClientUnitTest, TheUrlBracketsAnIPv6Address) {
    struct Case {
        const char* ip;
        const char* url;
    };
    // The colons of an IPv6 address would run into the port separator, so "::1" becomes "[::1]".
    // An address that already has brackets must not get a second pair. The URL is known as soon as
    // BeginConnect returns, so no server or polling is needed.
    for (const Case& c : {Case{"127.0.0.1", "ws://127.0.0.1:9"}, Case{"::1", "ws://[::1]:9"},
                          Case{"[::1]", "ws://[::1]:9"}, Case{"localhost", "ws://localhost:9"}}) {
        SCOPED_TRACE(c.ip);
        auto unit = Unit(std::make_shared<IPInfo>(0, c.ip, "9"));
        ASSERT_NE(unit->Socket(), nullptr);
        EXPECT_EQ(unit->Socket()->Url(), c.url);
        unit->Close();
    }
}

TEST_F(WebClientUnitTest, ReceivedFramesBecomeMessagesAndTextIsOnlyLogged) {
    LoopbackWebSocketServer server;
    auto unit = Unit(Entry(server));
    std::vector<std::string> got;
    // PacketBytes is dereferenced without a check, so a frame holding only an id must arrive with
    // an empty buffer, not a null one; it shows up as "[]".
    unit->SetCbOnReceiveProto(WebClientUnit::PacketAction(std::function<void(const PacketInfo&)>(
        [&](const PacketInfo& p) { got.push_back(p.ToString() + " [" + Hex(*p.PacketBytes) + "]"); })));
    ASSERT_TRUE(Poll([&] { return server.OpenCount() == 1; }));
    int conn = server.OpenConnections()[0];
    server.SendBinary(conn, FromHex("E9 03 00 00 01 02"));
    server.SendBinary(conn, FromHex("FF FF FF FF"));
    server.SendBinary(conn, FromHex("01 02 03"));  // no command id: dropped
    server.SendText(conn, "hello");
    // Id 2 with the single payload byte 00. WebSocket keeps messages in order, so once this third
    // packet arrives the short message and the text before it have been handled too, and their log
    // lines can be checked.
    server.SendBinary(conn, FromHex("02 00 00 00 00"));
    ASSERT_TRUE(Poll([&] { return got.size() == 3; }));
    EXPECT_EQ(got, (std::vector<std::string>{"Cmd:1001.Socket:2 [01 02]", "Cmd:-1.Socket:2 []",
                                             "Cmd:2.Socket:2 [00]"}));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Text Message received from server: hello"));
    EXPECT_TRUE(log.Contains(
        LogLevel::Info, "WebClientUnit: dropped a binary message of 3 bytes (shorter than a command id)"));
    // Neither the dropped message nor the text one costs the connection, so sending below still
    // works.
    EXPECT_EQ(unit->connectState(), State::ConnectSuccess);

    unit->SendPacket(PacketInfo(1001, 0, Shared("01 02"), 2));
    unit->SendPacket(PacketInfo(-1, 0, nullptr, 2));
    ASSERT_TRUE(Poll([&] { return server.Messages().size() == 2; }));
    EXPECT_EQ(Hex(server.Messages()[0].bytes), "E9 03 00 00 01 02");
    EXPECT_EQ(Hex(server.Messages()[1].bytes), "FF FF FF FF");
}

}  // namespace
}  // namespace gh::test
