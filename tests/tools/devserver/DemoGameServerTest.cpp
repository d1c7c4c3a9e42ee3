/*
 * Talks to the demo game server through a real WebSocket on the loopback and compares its answers
 * as text. Binary replies are stored as hex and text replies with a "text " prefix, both in one
 * list in order of arrival. Nothing arrives unless NetService is polled, so each wait is a polling
 * loop with an upper limit, and a missing answer fails the test instead of hanging it.
 */
#include "devserver/DemoGameServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devserver/LoopbackWebSocketServer.h"
#include "engine/loop/Player.h"
#include "engine/net/NetService.h"
#include "engine/net/WebSocket.h"
#include "net/NetTestUtil.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A counted string as the byte buffer writes it: the byte count, then the bytes.
std::string Counted(const std::string& text) {
    std::string out;
    // Lowest byte first: "demo" becomes 04 00 00 00 64 65 6D 6F.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((text.size() >> (8 * i)) & 0xFF);
    return out + text;
}

// The command is given as hex because it is the raw start of the frame; the payload follows with
// no length of its own.
Bytes Frame(const std::string& hexCommand, const std::string& payload) {
    Bytes frame = FromHex(hexCommand);
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

class DemoGameServerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game = std::make_unique<DemoGameServer>(server, [this](const std::string& l) { lines.push_back(l); });
        ws = WebSocket::Create(server.Url());
        ws->OnBinary = [this](WebSocket&, const Bytes& b) { replies.push_back(Hex(b)); };
        ws->OnMessage = [this](WebSocket&, const std::string& t) { replies.push_back("text " + t); };
        ws->Open();
        for (int i = 0; i < 100000 && !ws->IsOpen(); ++i) NetService::Poll();
        ASSERT_TRUE(ws->IsOpen());
    }
    void TearDown() override {
        // The handlers capture this fixture, so they are removed before the close and the final
        // poll can deliver anything more.
        ws->OnBinary = nullptr;
        ws->OnMessage = nullptr;
        ws->Close();
        NetService::PollAll();
        EngineTest::TearDown();
    }
    // Sends one frame and waits for the answer.
    std::string Ask(const Bytes& frame) {
        // Waits for the list to grow rather than for a different text, so an answer equal to the
        // previous one still counts. "(none)" can't be mistaken for hex, so a timeout shows
        // plainly in the failed comparison.
        size_t before = replies.size();
        ws->Send(frame);
        for (int i = 0; i < 100000 && replies.size() == before; ++i) NetService::Poll();
        return replies.size() > before ? replies.back() : "(none)";
    }
    // The login reply expected: command, result, user id, then the counted text. The id 10001 is
    // 0x2711 and appears as 11 27 00 00.
    static std::string Reply(int32_t result, int32_t userId, const std::string& text) {
        std::string payload;
        for (int32_t v : {result, userId})
            for (int i = 0; i < 4; ++i)
                payload += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
        return Hex(Frame("EA 03 00 00", payload + Counted(text)));
    }

    // Declared before the game, which is built on it, so that it is destroyed after the game.
    LoopbackWebSocketServer server;
    std::unique_ptr<DemoGameServer> game;
    std::shared_ptr<WebSocket> ws;
    std::vector<std::string> replies, lines;
};

TEST_F(DemoGameServerTest, ALoginRequestIsAnsweredWithALoginReply) {
    // Both logins use the same connection, as the "login 1" lines show, yet each gets the next
    // user id.
    EXPECT_EQ(Ask(Frame("E9 03 00 00", Counted("demo"))), Reply(0, 10001, "welcome, demo"));
    EXPECT_EQ(Ask(Frame("E9 03 00 00", Counted("second"))), Reply(0, 10002, "welcome, second"));
    EXPECT_EQ(game->LoginCount(), 2);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"open 1", "login 1 demo -> 10001", "login 1 second -> 10002"}));
}

TEST_F(DemoGameServerTest, ABadLoginRequestIsRefused) {
    struct Case {
        const char* name;
        std::string payload;
    };
    // The cut case keeps the count of 4 but only the two bytes "de" after it. The last case is one
    // byte over the limit.
    const Case cases[] = {
        {"no payload", ""},
        {"empty account", Counted("")},
        {"count past the end", Counted("demo").substr(0, 6)},
        {"bytes after the account", Counted("demo") + "x"},
        {"account too long", Counted(std::string(DemoGameServer::kMaxAccountBytes + 1, 'a'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ask(Frame("E9 03 00 00", c.payload)), Reply(1, 0, "bad login request"));
    }
    EXPECT_EQ(game->LoginCount(), 0);
    // An account of exactly the maximum length is accepted. Its id is still 10001, so the refused
    // requests used up none, and the connection survived them.
    EXPECT_EQ(Ask(Frame("E9 03 00 00", Counted(std::string(DemoGameServer::kMaxAccountBytes, 'a')))),
              Reply(0, 10001, "welcome, " + std::string(DemoGameServer::kMaxAccountBytes, 'a')));
}

TEST_F(DemoGameServerTest, EverythingElseComesBackUnchanged) {
    // In turn: another command with a payload, a frame too short to hold a four-byte command, and
    // the server's own reply command sent by a client.
    EXPECT_EQ(Ask(FromHex("05 00 00 00 01 00 02")), "05 00 00 00 01 00 02");
    EXPECT_EQ(Ask(FromHex("01 02")), "01 02");
    EXPECT_EQ(Ask(FromHex("EA 03 00 00")), "EA 03 00 00");
    size_t before = replies.size();
    // Ask() sends only binary frames, so the text message needs its own wait.
    ws->SendText("hello");
    for (int i = 0; i < 100000 && replies.size() == before; ++i) NetService::Poll();
    EXPECT_EQ(replies.back(), "text hello");
    EXPECT_TRUE(server.Messages().empty());  // nothing is kept
}

}  // namespace
}  // namespace gh::test
