/*
 * Tests the engine's WebSocket client against servers living in the same process, covering message
 * order, closing, failures, URL parsing, TLS checks and the size limit. A test connects, then
 * steps the player until a condition holds; client and server both advance in those steps, so
 * nothing happens between two waits. A Recorder notes the events a connection raises, and tests
 * compare that list exactly to catch missing, extra or misordered events. The fixture keeps the
 * connections made through Connect and silences them before the next test.
 */
#include "engine/net/WebSocket.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devserver/LoopbackWebSocketServer.h"
#include "engine/device/Application.h"
#include "engine/loop/Player.h"
#include "engine/net/NetService.h"
#include "engine/net/TlsTestServer.h"
#include "engine/net/detail/WsUrl.h"
#include "support/EngineFixture.h"

namespace gh::test {

namespace {

using Bytes = std::vector<uint8_t>;

// What one client connection raised, in order.
struct Recorder {
    std::vector<std::string> events;
    std::vector<Bytes> binary;
    std::vector<std::string> text;
    std::optional<uint16_t> closeCode;
    std::string closeText;
    std::optional<std::string> error;  // "" for an error without message
    // Tells a null message from an empty one, which `error` stores alike.
    bool errorWithoutMessage = false;

    // The handlers capture this recorder by address, so it must stay in place for as long as they
    // are attached.
    void Attach(WebSocket& ws) {
        ws.OnOpen = [this](WebSocket&) { events.push_back("open"); };
        ws.OnBinary = [this](WebSocket&, const Bytes& b) {
            events.push_back("binary");
            binary.push_back(b);
        };
        ws.OnMessage = [this](WebSocket&, const std::string& s) {
            events.push_back("text");
            text.push_back(s);
        };
        ws.OnClosed = [this](WebSocket&, uint16_t code, const std::string& t) {
            events.push_back("closed");
            closeCode = code;
            closeText = t;
        };
        ws.OnError = [this](WebSocket&, const std::string* e) {
            events.push_back("error");
            error = e ? *e : "";
            errorWithoutMessage = !e;
        };
    }
    // True once the connection has ended either way, by a close or by an error.
    bool Finished() const { return closeCode.has_value() || error.has_value(); }
};

class WebSocketTest : public EngineTest {
protected:
    // The recorders live on the test's stack: their connections stop reporting before they go.
    void TearDown() override {
        // Handlers are cleared before Close, so that a closed event raised by it can't reach a
        // recorder that is already gone.
        for (auto& ws : sockets) {
            ws->OnOpen = nullptr;
            ws->OnMessage = nullptr;
            ws->OnBinary = nullptr;
            ws->OnClosed = nullptr;
            ws->OnError = nullptr;
            ws->Close();
        }
        sockets.clear();
        // Lets network handlers that are ready run before the base fixture is taken down.
        NetService::PollAll();
        EngineTest::TearDown();
    }

    // Steps the player (whose poll step runs the network) until `done`, at most `maxFrames` frames of
    // no game time; the bound is large because the loopback exchange takes as many frames as the
    // machine's load makes it take.
    static bool Until(const std::function<bool()>& done, int maxFrames = 100000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Player::Step(0);
        }
        // The last step may have met the condition, so it is checked once more.
        return done();
    }

    // Attaches the recorder before Open so that no event is missed, and keeps a reference so that
    // the connection outlives a caller that drops its own.
    std::shared_ptr<WebSocket> Connect(Recorder& r, const std::string& url) {
        auto ws = WebSocket::Create(url);
        r.Attach(*ws);
        ws->Open();
        sockets.push_back(ws);
        return ws;
    }

    // Waits for both ends, since the client and the server may see the handshake finish in
    // different frames. Returns the server's id for the connection, or 0 if none is open. It
    // checks with EXPECT because ASSERT can't be used in a function that returns a value.
    int OpenOne(LoopbackWebSocketServer& server, Recorder& r, std::shared_ptr<WebSocket>& ws) {
        ws = Connect(r, server.Url());
        EXPECT_TRUE(Until([&] { return ws->IsOpen() && server.OpenCount() == 1; }));
        return server.OpenConnections().empty() ? 0 : server.OpenConnections()[0];
    }

    std::vector<std::shared_ptr<WebSocket>> sockets;
};

TEST_F(WebSocketTest, MessagesTravelBothWaysInOrder) {
    LoopbackWebSocketServer server;
    Recorder r;
    std::shared_ptr<WebSocket> ws;
    int conn = OpenOne(server, r, ws);
    ASSERT_NE(conn, 0);
    EXPECT_EQ(r.events, std::vector<std::string>{"open"});
    // 101 is the HTTP status for a protocol switch, the answer to an accepted upgrade.
    EXPECT_EQ(ws->StatusCode(), 101);

    // Several sends in one go: one write at a time, nothing lost or reordered.
    for (uint8_t i = 0; i < 20; ++i) EXPECT_TRUE(ws->Send(Bytes{i, 0, uint8_t(255 - i)}));
    EXPECT_TRUE(ws->SendText("hello"));
    // An empty message still counts as one: 20 binary, one text and this one make the 22 awaited
    // below.
    EXPECT_TRUE(ws->Send(Bytes{}));
    ASSERT_TRUE(Until([&] { return server.Messages().size() == 22; }));
    // The first byte carries the position, so a swap or a loss shows up: message 3 must be {3, 0,
    // 252}.
    for (uint8_t i = 0; i < 20; ++i) {
        EXPECT_TRUE(server.Messages()[i].binary);
        EXPECT_EQ(server.Messages()[i].bytes, (Bytes{i, 0, uint8_t(255 - i)}));
    }
    EXPECT_FALSE(server.Messages()[20].binary);
    EXPECT_EQ(server.Messages()[20].Text(), "hello");
    EXPECT_TRUE(server.Messages()[21].bytes.empty());
    // The queue must be empty again once the server has received everything.
    EXPECT_EQ(ws->PendingWrites(), 0u);

    server.SendBinary(conn, Bytes{0xE9, 0x03, 0x00, 0x00, 0x01, 0x02});
    server.SendText(conn, "note");
    server.SendBinary(conn, Bytes{0, 0, 0, 0});
    // Four events: the earlier "open" plus the three messages just sent.
    ASSERT_TRUE(Until([&] { return r.events.size() == 4; }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "binary", "text", "binary"}));
    EXPECT_EQ(r.binary[0], (Bytes{0xE9, 0x03, 0x00, 0x00, 0x01, 0x02}));
    EXPECT_EQ(r.text[0], "note");
    EXPECT_EQ(r.binary[1], (Bytes{0, 0, 0, 0}));
}

TEST_F(WebSocketTest, CloseHandshakeEndsWithOneClosedEvent) {
    struct Case {
        const char* name;
        bool byServer;
        uint16_t code;
        const char* text;
    };
    // The same outcome is expected whichever side starts: one closed event with the starter's code
    // and text, and that code seen once by the server. Close() without arguments counts as code
    // 1000 with no text.
    for (const Case& c : {Case{"server", true, 4001, "bye"}, Case{"client", false, 1000, ""}}) {
        SCOPED_TRACE(c.name);
        LoopbackWebSocketServer server;
        Recorder r;
        std::shared_ptr<WebSocket> ws;
        int conn = OpenOne(server, r, ws);
        if (c.byServer)
            server.Close(conn, c.code, c.text);
        else
            ws->Close();
        // Only the client case is tested here: its own Close must take effect at once. When the
        // server closes, the client can't know before the next step.
        EXPECT_FALSE(ws->IsOpen() && !c.byServer);
        ASSERT_TRUE(Until([&] { return r.Finished() && server.OpenCount() == 0; }));
        EXPECT_EQ(r.events, (std::vector<std::string>{"open", "closed"}));
        EXPECT_EQ(*r.closeCode, c.code);
        EXPECT_EQ(r.closeText, c.text);
        EXPECT_EQ(ws->GetState(), WebSocket::State::Closed);
        // A closed connection refuses a send by returning false.
        EXPECT_FALSE(ws->Send(Bytes{1}));
        ASSERT_EQ(server.CloseCodes().size(), 1u);
        EXPECT_EQ(server.CloseCodes()[0], c.code);
    }
}

TEST_F(WebSocketTest, ClosingDropsLaterMessagesButFlushesQueuedSends) {
    LoopbackWebSocketServer server;
    Recorder r;
    std::shared_ptr<WebSocket> ws;
    int conn = OpenOne(server, r, ws);
    // No frame is stepped between this send and Close, so the client is already closing when the
    // message arrives and must drop it.
    server.SendBinary(conn, Bytes{1, 2, 3, 4});
    // Queued before Close, so it has to go out ahead of the close frame.
    ws->Send(Bytes{9, 9, 9, 9});
    ws->Close();
    // Refused because closing has begun, which is why the server ends up with one message and not
    // two.
    EXPECT_FALSE(ws->Send(Bytes{7}));
    ASSERT_TRUE(Until([&] { return r.Finished(); }));
    EXPECT_TRUE(r.binary.empty());
    EXPECT_EQ(r.events.back(), "closed");
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_EQ(server.Messages()[0].bytes, (Bytes{9, 9, 9, 9}));
}

TEST_F(WebSocketTest, CloseWhileConnectingGivesUpQuietly) {
    LoopbackWebSocketServer server;
    Recorder r;
    auto ws = Connect(r, server.Url());
    // No frame has run since Open, so the handshake can't have completed yet.
    ws->Close();
    ASSERT_TRUE(Until([&] { return r.Finished(); }));
    // Twenty more frames give a late "open" or "error" the chance to appear before the list is
    // compared.
    Until([] { return false; }, 20);
    EXPECT_EQ(r.events, std::vector<std::string>{"closed"});
    EXPECT_FALSE(ws->IsOpen());
    EXPECT_EQ(server.OpenCount(), 0u);
}

TEST_F(WebSocketTest, RefusedConnectionIsAnError) {
    // The inner scope destroys the server and keeps its URL, which leaves an address where nobody
    // is listening.
    std::string url;
    {
        LoopbackWebSocketServer gone;
        url = gone.Url();
    }
    Recorder r;
    auto ws = Connect(r, url);
    EXPECT_TRUE(r.events.empty());  // never inside Open
    ASSERT_TRUE(Until([&] { return r.Finished(); }));
    EXPECT_EQ(r.events, std::vector<std::string>{"error"});
    // A failed connection explains itself in the message and has no HTTP response. The next test
    // covers the reverse: a response, but no message.
    EXPECT_FALSE(r.error->empty());
    EXPECT_FALSE(ws->HasResponse());
}

TEST_F(WebSocketTest, DeclinedUpgradeCarriesTheServersStatus) {
    LoopbackWebSocketServer server;
    server.SetMode(LoopbackWebSocketServer::Mode::Reject, {}, 404);
    Recorder r;
    auto ws = Connect(r, server.Url());
    ASSERT_TRUE(Until([&] { return r.Finished(); }));
    EXPECT_EQ(r.events, std::vector<std::string>{"error"});
    // A declined upgrade passes a null message; the reason is read from the status code and text
    // of the response.
    EXPECT_TRUE(r.errorWithoutMessage);
    EXPECT_TRUE(ws->HasResponse());
    EXPECT_EQ(ws->StatusCode(), 404);
    EXPECT_EQ(ws->StatusMessage(), "Not Found");
}

// Whatever a peer sends, the client ends with one error event and never crashes or allocates the
// size a frame header claims.
TEST_F(WebSocketTest, BadPeersEndTheConnectionWithAnError) {
    struct Case {
        const char* name;
        bool beforeHandshake;  // raw bytes instead of the HTTP answer
        Bytes raw;
        bool dropAfter;
    };
    // In these frames 0x82 is a final binary frame, and a length of 127 says that the real length
    // follows in eight bytes, highest first. Here that is 0x04000000, or 67,108,864 bytes.
    const Bytes oversized = {0x82, 127, 0, 0, 0, 0, 0x04, 0, 0, 0};  // claims 64 MiB
    // Claims 2^63 - 1 bytes, the largest length the protocol allows, so arithmetic on it could
    // easily overflow.
    const Bytes hugeClaim = {0x82, 127, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes cut = {0x82, 10, 1, 2, 3};                // 10 bytes claimed, 3 sent
    const Bytes garbage = {0xFF, 0x00, 0x13, 0x37};       // reserved bits, opcode 15
    // The second 0x82 is the mask bit plus a length of 2; the four bytes 1 to 4 are the mask and
    // 5, 6 the payload.
    const Bytes masked = {0x82, 0x82, 1, 2, 3, 4, 5, 6};  // servers must not mask
    std::string notHttp = "SSH-2.0-OpenSSH\r\n\r\n";
    const Case cases[] = {
        {"garbage instead of HTTP", true, Bytes(notHttp.begin(), notHttp.end()), false},
        {"no answer at all", true, {}, false},
        {"oversized frame", false, oversized, false},
        {"length near 2^63", false, hugeClaim, false},
        {"cut mid-frame", false, cut, true},
        {"bad opcode", false, garbage, false},
        {"masked server frame", false, masked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackWebSocketServer server;
        Recorder r;
        std::shared_ptr<WebSocket> ws;
        // These peers never complete the upgrade, so "error" must be the only event, with no
        // "open" before it.
        if (c.beforeHandshake) {
            server.SetMode(LoopbackWebSocketServer::Mode::RawBytes, c.raw);
            ws = Connect(r, server.Url());
            ASSERT_TRUE(Until([&] { return r.Finished(); }));
            EXPECT_EQ(r.events, std::vector<std::string>{"error"});
            continue;
        }
        int conn = OpenOne(server, r, ws);
        server.SendRaw(conn, c.raw);
        // The other seven bytes never come, so it is the dropped connection that turns the wait
        // for them into an error.
        if (c.dropAfter) server.Drop(conn);
        ASSERT_TRUE(Until([&] { return r.Finished(); }));
        EXPECT_EQ(r.events, (std::vector<std::string>{"open", "error"}));
        // A partial or refused frame must not be handed to the game as a message.
        EXPECT_TRUE(r.binary.empty());
        EXPECT_FALSE(ws->IsOpen());
    }
}

TEST_F(WebSocketTest, BadUrlsFailFromThePollStep) {
    // Each URL breaks one part: the scheme (matched by case), an empty host, a forbidden
    // character, an unclosed bracket, or a port that is missing, zero, above 65535 or not a
    // number.
    for (const char* url : {"http://127.0.0.1:80", "wss:/host:1", "WS://host:1", "ws://", "ws://:80",
                            "ws://a b:1", "ws://host:0", "ws://host:70000", "ws://host:8x", "ws://[::1",
                            "ws://user@host:1", "ws://host:1/pa th", "ws://ho\rst:1", "ws://host:"}) {
        SCOPED_TRACE(url);
        Recorder r;
        auto ws = Connect(r, url);
        // Even an error known at once must wait for the poll step, so that callers of Open never
        // get an event from inside the call.
        EXPECT_TRUE(r.events.empty());
        // Five frames are enough because a bad URL needs no network exchange.
        ASSERT_TRUE(Until([&] { return r.Finished(); }, 5));
        ASSERT_TRUE(r.error.has_value());
        EXPECT_NE(r.error->find("invalid WebSocket URL"), std::string::npos);
    }
}

// A URL without a port gets 80 for ws and 443 for wss, and one without a path gets "/". The header
// value leaves out a default port even if it was written, so "login.example:80" becomes
// "login.example", while 9009 stays. An IPv6 address loses its brackets as a host to connect to
// but keeps them in the header.
TEST(WsUrl, Parts) {
    struct Case {
        const char* url;
        const char* host;
        const char* port;
        const char* header;
        const char* target;
    };
    for (const Case& c :
         {Case{"ws://127.0.0.1:9009", "127.0.0.1", "9009", "127.0.0.1:9009", "/"},
          Case{"wss://game.example/ws", "game.example", "443", "game.example", "/ws"},
          Case{"wss://127.0.0.1:8443", "127.0.0.1", "8443", "127.0.0.1:8443", "/"},
          Case{"ws://login.example:80/a?b=1", "login.example", "80", "login.example:80", "/a?b=1"},
          Case{"ws://host", "host", "80", "host", "/"},
          Case{"ws://[::1]:5/x", "::1", "5", "[::1]:5", "/x"}}) {
        detail::WsUrl u;
        std::string error;
        ASSERT_TRUE(detail::ParseWsUrl(c.url, u, &error)) << c.url << ": " << error;
        // rfind with position 0 tests the prefix only.
        EXPECT_EQ(u.secure, std::string(c.url).rfind("wss:", 0) == 0) << c.url;
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.hostHeader, c.header);
        EXPECT_EQ(u.target, c.target);
    }
}

// Made without Connect, because the fixture's list would hold a second reference and `ws` has to
// be the only one the test owns.
TEST_F(WebSocketTest, HandlersMayDropTheirConnectionAndThrow) {
    LoopbackWebSocketServer server;
    std::shared_ptr<WebSocket> ws = WebSocket::Create(server.Url());
    int binaries = 0;
    // The exception must end in the log and leave the connection working, as the messages below
    // depend on it.
    ws->OnOpen = [](WebSocket&) { throw std::runtime_error("handler failed on purpose"); };
    ws->OnBinary = [&](WebSocket& s, const Bytes&) {
        ++binaries;
        s.Close();
        ws.reset();  // the last owner lets go inside the event
    };
    ws->Open();
    ASSERT_TRUE(Until([&] { return server.OpenCount() == 1; }));
    // `log` belongs to the fixture and holds what the engine has logged.
    EXPECT_TRUE(log.ContainsSubstring("handler failed on purpose"));
    int conn = server.OpenConnections()[0];
    server.SendBinary(conn, Bytes{1, 2, 3, 4});
    // Sent before the client has handled the first message. By the time this one is read the
    // connection is closing, so the handler must not run again.
    server.SendBinary(conn, Bytes{5, 6, 7, 8});
    // The close handshake has to finish even though the test no longer owns the connection.
    ASSERT_TRUE(Until([&] { return server.OpenCount() == 0; }));
    EXPECT_EQ(binaries, 1);
    EXPECT_EQ(ws, nullptr);
}

// wss://: the server's certificate must chain to a trusted authority and name the host connected to.
TEST_F(WebSocketTest, SecureConnectionsVerifyTheServer) {
    struct Case {
        const char* name;
        const char* certifiedFor;
        bool trusted;
        bool opens;
    };
    const Case cases[] = {
        {"untrusted authority", "127.0.0.1", false, false},
        {"trusted, another host", "10.0.0.1", true, false},
        {"trusted, this address", "127.0.0.1", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh key, so trusting one certificate doesn't vouch for another, even
        // with the same host name.
        TestCertificate certificate = MakeTestCertificate(c.certifiedFor);
        if (c.trusted) {
            ASSERT_TRUE(WebSocket::AddTrustedCertificates(certificate.certificatePem));
        }
        TlsTestServer server(certificate);
        Recorder r;
        auto ws = Connect(r, "wss://127.0.0.1:" + std::to_string(server.Port()) + "/game");
        // Waits for either result, so that a wrong one fails the comparison below instead of
        // running out of frames.
        ASSERT_TRUE(Until([&] { return r.Finished() || ws->IsOpen(); }));
        if (!c.opens) {
            EXPECT_EQ(r.events, std::vector<std::string>{"error"});
            // The server must not have seen a completed WebSocket handshake: the client gives up
            // before that.
            EXPECT_EQ(server.OpenedCount(), 0);
            continue;
        }
        EXPECT_EQ(r.events, std::vector<std::string>{"open"});
        // The TLS server echoes, so getting the same bytes back proves both directions.
        ws->Send(Bytes{0xE9, 0x03, 0x00, 0x00, 0x01});
        ASSERT_TRUE(Until([&] { return r.binary.size() == 1; }));
        EXPECT_EQ(r.binary[0], (Bytes{0xE9, 0x03, 0x00, 0x00, 0x01}));
        ws->Close(4000, "done");
        ASSERT_TRUE(Until([&] { return r.Finished(); }));
        EXPECT_EQ(r.events.back(), "closed");
        EXPECT_EQ(*r.closeCode, 4000);
    }
    // Text that holds no certificate is reported by the return value.
    EXPECT_FALSE(WebSocket::AddTrustedCertificates("not a certificate"));
}

// The message limit comes from app.json "settings" when it is valid; one byte more ends the connection.
TEST_F(WebSocketTest, TheMessageLimitIsASetting) {
    TempDir dir;
    // Writes a fresh app.json and loads it. The ASSERT leaves only this lambda on failure, not the
    // test.
    auto settings = [&](const std::string& json) {
        dir.Write("app.json", R"({"settings": )" + json + "}");
        ASSERT_TRUE(Application::Load(dir.str(), dir.str()));
    };
    settings(R"({"webSocket.maxMessageSize": 64})");
    EXPECT_EQ(WebSocket::MaxMessageSize(), 64u);
    LoopbackWebSocketServer server;
    Recorder r;
    std::shared_ptr<WebSocket> ws;
    int conn = OpenOne(server, r, ws);
    // Exactly at the limit, so it is delivered. The next one has 65 bytes and ends the connection,
    // which gives "open", "binary", "error".
    server.SendBinary(conn, Bytes(64, 7));
    server.SendBinary(conn, Bytes(65, 7));
    ASSERT_TRUE(Until([&] { return r.Finished(); }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "binary", "error"}));

    // A quoted number, a value that is too small, a negative one, a fraction and a boolean each
    // fall back to the built-in limit, with a log entry that names the setting.
    for (const char* bad : {R"("64")", "3", "-1", "1.5", "true"}) {
        SCOPED_TRACE(bad);
        // Cleared on each round, or the entry from the previous value would satisfy the check.
        log.Clear();
        settings(std::string(R"({"webSocket.maxMessageSize": )") + bad + "}");
        EXPECT_EQ(WebSocket::MaxMessageSize(), WebSocket::kMaxMessageSize);
        EXPECT_TRUE(log.ContainsSubstring("webSocket.maxMessageSize"));
    }
    // A missing setting gives the built-in limit too. Loading this last also keeps the 64-byte
    // limit from reaching later tests, since the limit isn't tied to one connection.
    settings("{}");
    EXPECT_EQ(WebSocket::MaxMessageSize(), WebSocket::kMaxMessageSize);
}

// At quit the close handshakes are run to their end without a frame being stepped.
TEST_F(WebSocketTest, FinishClosingLetsTheCloseHandshakesReachTheServer) {
    LoopbackWebSocketServer server;
    Recorder a, b;
    std::shared_ptr<WebSocket> wa = Connect(a, server.Url()), wb = Connect(b, server.Url());
    ASSERT_TRUE(Until([&] { return wa->IsOpen() && wb->IsOpen() && server.OpenCount() == 2; }));
    // Still queued when Close is called, so finishing the close must also deliver this message.
    wa->Send(Bytes{1, 2, 3, 4});
    wa->Close();
    wb->Close(4002);
    // No frame has run since the two Close calls, so both handshakes are still pending.
    EXPECT_EQ(WebSocket::ClosingCount(), 2u);
    WebSocket::FinishClosing(10);
    // Both handshakes are done: the server has answered each close frame.
    EXPECT_EQ(WebSocket::ClosingCount(), 0u);
    EXPECT_EQ(wa->GetState(), WebSocket::State::Closed);
    EXPECT_EQ(wb->GetState(), WebSocket::State::Closed);
    NetService::PollAll();  // the in-process server's own handlers
    // The codes come in the order of the Close calls: 1000 is the default, 4002 was given.
    EXPECT_EQ(server.CloseCodes(), (std::vector<uint16_t>{1000, 4002}));
    ASSERT_EQ(server.Messages().size(), 1u);
    EXPECT_EQ(a.events, (std::vector<std::string>{"open", "closed"}));
    // Nothing closing: it returns at once.
    WebSocket::FinishClosing(10);
}

// The loopback server's modes as a client sees them.
TEST_F(WebSocketTest, TheLoopbackServerStallsEchoesAndCounts) {
    LoopbackWebSocketServer server;
    server.SetMode(LoopbackWebSocketServer::Mode::Stall);
    Recorder stalled;
    auto ws = Connect(stalled, server.Url());
    // Waits for the accepted connection, as the client can't tell that a stalled server has taken
    // it.
    ASSERT_TRUE(Until([&] { return server.AcceptedCount() == 1; }));
    // The condition never holds, so this simply runs 50 frames to show that a stalled handshake
    // raises nothing.
    Until([] { return false; }, 50);
    EXPECT_TRUE(stalled.events.empty());
    EXPECT_EQ(server.OpenCount(), 0u);
    ws->Close();
    // The client's Close has to end the connection on the server too, although there was no
    // WebSocket session to close.
    ASSERT_TRUE(Until([&] { return server.EndedCount() == 1; }));
    EXPECT_TRUE(server.CloseCodes().empty());  // it never opened

    // The same server changes mode, and the new one applies to the connection opened next.
    server.SetMode(LoopbackWebSocketServer::Mode::Accept);
    server.SetEcho(true);
    Recorder r;
    std::shared_ptr<WebSocket> echo;
    OpenOne(server, r, echo);
    echo->Send(Bytes{1, 0, 0, 0, 9});
    echo->SendText("back");
    // "open" plus the two echoes make three events.
    ASSERT_TRUE(Until([&] { return r.events.size() == 3; }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"open", "binary", "text"}));
    EXPECT_EQ(r.binary[0], (Bytes{1, 0, 0, 0, 9}));
    EXPECT_EQ(r.text[0], "back");
    EXPECT_EQ(server.Messages().size(), 2u);
    // The counter covers the server's whole life: the stalled connection and the echoing one.
    EXPECT_EQ(server.AcceptedCount(), 2);
}

}  // namespace
}  // namespace gh::test
