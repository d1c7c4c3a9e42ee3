#include "net/NetBufferCoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "net/NetTestUtil.h"
#include "net/TCP_Info.h"

namespace gh::test {
namespace {

using C = NetBufferCoder::C_6602;
using M = NetBufferCoder::C_6603;

class NetBufferCoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        NetBufferCoder::Reload();
        C::ResetState();
    }
    void TearDown() override {
        Application::Reset();
        NetBufferCoder::Reload();
        C::ResetState();
    }
    LogCapture log{true};
};

TEST_F(NetBufferCoderTest, TheMapsArePermutationsAndInverse) {
    std::array<bool, 256> seen{};
    for (int x = 0; x < 256; ++x) {
        uint8_t s = NetBufferCoder::g_SendByteMap[x];
        EXPECT_FALSE(seen[s]) << x;
        seen[s] = true;
        EXPECT_EQ(NetBufferCoder::g_RecvByteMap[s], x);
    }
}

// Exact bytes from a fresh process state; each row continues the state the rows before it left.
TEST_F(NetBufferCoderTest, ScramblesToTheseBytes) {
    struct Row {
        const char* in;
        const char* out;
        uint16_t size;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        // The first packet gets four zero bytes behind its header; the command ids are scrambled too.
        {"first packet of 8", {{"00 00 00 00 01 00 02 00", "01 FD 0C 00 0D E5 E6 9D 00 00 00 00", 12}}},
        // The scrambled fill of the second word does not leave; the size field holds what leaves.
        {"10 then 10",
         {{"00 00 00 00 03 00 05 00 AA BB", "01 93 0E 00 E5 E5 FF 9D 00 00 00 00 4D DD", 14},
          {"00 00 00 00 03 00 05 00 AA BB", "01 93 0A 00 E2 D9 B2 C5 99 16", 10}}},
        // Data bytes summing to 256 give the check code 0.
        {"check code 0",
         {{"00 00 00 00 00 00 00 00", "01 00 0C 00 53 E5 3E 9D 00 00 00 00", 12},
          {"00 00 00 00 80 00 00 00 40 40 00 00", "01 00 0C 00 39 2B B2 80 2B F4 CC 5D", 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C::ResetState();
        for (const Row& r : c.rows) {
            std::vector<uint8_t> buffer = FromHex(r.in);
            EXPECT_EQ(C::EncryptBuffer(buffer, 0), r.size);
            EXPECT_EQ(Hex(buffer), r.out);
        }
    }
    EXPECT_EQ(C::m_dwSendPacketCount, 2u);
}

// One end of a conversation: its own send and receive state. The codec's state is process-wide, so the
// two ends of a test take turns holding it.
struct End {
    uint8_t sendRound = 0, recvRound = 0;
    uint32_t sendKey = 0, sendCount = 0, recvKey = 0;
    bool receivedFirst = false;

    template <class F>
    auto Run(F&& f) {
        C::m_cbSendRound = sendRound;
        C::m_cbRecvRound = recvRound;
        C::m_dwSendXorKey = sendKey;
        C::m_dwSendPacketCount = sendCount;
        C::m_dwRecvXorKey = recvKey;
        auto result = f();
        sendRound = C::m_cbSendRound;
        recvRound = C::m_cbRecvRound;
        sendKey = C::m_dwSendXorKey;
        sendCount = C::m_dwSendPacketCount;
        recvKey = C::m_dwRecvXorKey;
        return result;
    }
    std::vector<uint8_t> Send(std::vector<uint8_t> packet) {
        Run([&] { return C::EncryptBuffer(packet, 0); });
        return packet;
    }
    // As a peer takes a packet in: the four bytes the sender's first packet carries behind its header
    // are the peer's to remove before unscrambling.
    std::vector<uint8_t> Receive(std::vector<uint8_t> wire) {
        if (!receivedFirst) {
            receivedFirst = true;
            wire.erase(wire.begin() + 8, wire.begin() + 12);
        }
        const auto size = static_cast<uint16_t>(wire.size());
        EXPECT_EQ(Run([&] { return C::CrevasseBuffer(wire, size); }), size);
        return wire;
    }
};

std::vector<uint8_t> Packet(size_t n, uint8_t seed) {
    std::vector<uint8_t> p(n);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 37 + seed);
    return p;
}

std::vector<uint8_t> Body(const std::vector<uint8_t>& p) {
    return std::vector<uint8_t>(p.begin() + 4, p.end());
}

// A fresh sender and a fresh receiver: the packet comes back whole, whatever its fill.
TEST_F(NetBufferCoderTest, AFirstPacketComesBackToAReceiverInTheSameState) {
    for (size_t n = 8; n <= 21; ++n) {
        SCOPED_TRACE(n);
        End a, b;
        std::vector<uint8_t> original = Packet(n, static_cast<uint8_t>(n));
        std::vector<uint8_t> wire = a.Send(original);
        ASSERT_EQ(wire.size(), n + 4);
        EXPECT_NE(Body(wire), Body(original));
        std::vector<uint8_t> back = b.Receive(wire);
        EXPECT_EQ(Body(back), Body(original));
    }
    EXPECT_FALSE(log.ContainsSubstring("校验码错误!"));
}

TEST_F(NetBufferCoderTest, OneFlippedBitFailsTheCheck) {
    for (size_t bit : {8u * 1, 8u * 4 + 3, 8u * 13 + 7}) {  // the check code, a command id, the data
        SCOPED_TRACE(bit);
        log.Clear();
        End a, b;
        std::vector<uint8_t> wire = a.Send(Packet(14, 3));
        wire[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
        b.Receive(wire);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "校验码错误!"));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

// Ten packets each way, of every fill, stay in step at both ends (each end's first packet with its
// inserted bytes included).
TEST_F(NetBufferCoderTest, AConversationStaysInStepBothWays) {
    End client, server;
    std::vector<std::vector<uint8_t>> toServer, toClient;
    for (uint8_t i = 0; i < 10; ++i) {
        toServer.push_back(Packet(8 + i * 3, i));
        toClient.push_back(Packet(9 + i * 5, static_cast<uint8_t>(100 + i)));
    }
    // Both ends send their first packet before they receive anything: a first send starts its end's
    // receive key afresh.
    std::vector<uint8_t> c0 = client.Send(toServer[0]), s0 = server.Send(toClient[0]);
    EXPECT_EQ(Body(server.Receive(c0)), Body(toServer[0]));
    EXPECT_EQ(Body(client.Receive(s0)), Body(toClient[0]));
    for (size_t i = 1; i < 10; ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> up = client.Send(toServer[i]);
        EXPECT_EQ(up.size(), toServer[i].size());
        EXPECT_EQ(Body(server.Receive(up)), Body(toServer[i]));
        std::vector<uint8_t> down = server.Send(toClient[i]);
        EXPECT_EQ(Body(client.Receive(down)), Body(toClient[i]));
    }
    EXPECT_FALSE(log.ContainsSubstring("校验码错误!"));
    EXPECT_EQ(client.sendCount, 10u);
}

TEST_F(NetBufferCoderTest, ACorruptedPacketIsLoggedAndStillReturned) {
    std::vector<uint8_t> first(8, 0);
    C::EncryptBuffer(first, 0);
    C::m_dwRecvXorKey = C::m_dwSendXorKey;
    C::m_cbRecvRound = C::m_cbSendRound;
    std::vector<uint8_t> wire = FromHex("00 00 00 00 01 02 03 04 05 06 07 08");
    uint16_t size = C::EncryptBuffer(wire, 0);
    wire[1] ^= 0x01;  // the check code
    EXPECT_EQ(C::CrevasseBuffer(wire, size), size);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "校验码错误!"));
    EXPECT_EQ(Hex(wire).substr(12), "01 02 03 04 05 06 07 08");
}

// Short, oversized and inconsistent packets are refused with an error line and left as they were.
TEST_F(NetBufferCoderTest, PacketsOutsideTheHandledSizesAreRefused) {
    struct Case {
        const char* name;
        size_t size;
        bool afterFirst;  // a packet has been sent before (no four bytes inserted)
        bool refused;
    };
    const Case sends[] = {
        {"empty", 0, false, true},
        {"shorter than the header", 7, false, true},
        {"first, too long", 65532, false, true},
        {"first, longest", 65531, false, false},
        {"later, too long", 65536, true, true},
        {"later, longest", 65535, true, false},
    };
    for (const Case& c : sends) {
        SCOPED_TRACE(c.name);
        C::ResetState();
        if (c.afterFirst) {
            std::vector<uint8_t> first(8, 0);
            C::EncryptBuffer(first, 0);
        }
        const uint32_t count = C::m_dwSendPacketCount;
        const uint8_t round = C::m_cbSendRound;
        log.Clear();
        std::vector<uint8_t> packet(c.size, 0x5A);
        const uint16_t result = C::EncryptBuffer(packet, 0);
        if (c.refused) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(packet, std::vector<uint8_t>(c.size, 0x5A));
            EXPECT_EQ(C::m_dwSendPacketCount, count);
            EXPECT_EQ(C::m_cbSendRound, round);
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
        } else {
            EXPECT_EQ(result, c.afterFirst ? c.size : c.size + 4);
            EXPECT_EQ(packet.size(), result);
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        }
    }

    struct Receive {
        const char* name;
        size_t have;
        uint16_t declared;
    };
    for (const Receive& c : {Receive{"shorter than the header", 7, 7},
                             Receive{"declared beyond the array", 8, 12}, Receive{"declared zero", 12, 0}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        const uint8_t round = C::m_cbRecvRound;
        const uint32_t key = C::m_dwRecvXorKey;
        std::vector<uint8_t> packet(c.have, 0x33);
        EXPECT_EQ(C::CrevasseBuffer(packet, c.declared), 0);
        EXPECT_EQ(packet, std::vector<uint8_t>(c.have, 0x33));
        EXPECT_EQ(C::m_cbRecvRound, round);
        EXPECT_EQ(C::m_dwRecvXorKey, key);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST_F(NetBufferCoderTest, TheByteMapperSetsTheCheckCodeAndUndoes) {
    TCP_Info head;
    std::vector<uint8_t> bytes = FromHex("10 20 30");
    EXPECT_TRUE(M::MapperBuffer(bytes, 1, head));
    // 10 stays; 20 and 30 through the send map; the check code is -(0x20 + 0x30).
    EXPECT_EQ(Hex(bytes), "10 04 8E");
    EXPECT_EQ(head.cbCheckCode, 0xB0);
    EXPECT_EQ(head.cbDataKind & 1, 1);

    // Mapped from 0: the unmapper gives every byte back and the check holds.
    std::vector<uint8_t> data = FromHex("00 11 FF 7F 80");
    TCP_Info h2;
    h2.cbDataKind = 4;
    ASSERT_TRUE(M::MapperBuffer(data, 0, h2));
    EXPECT_EQ(h2.cbDataKind, 5);
    std::vector<uint8_t> copy = data;
    EXPECT_TRUE(M::UnmapperBuffer(copy, h2));
    EXPECT_EQ(Hex(copy), "00 11 FF 7F 80");
    copy = data;
    copy[2] ^= 0x40;
    EXPECT_FALSE(M::UnmapperBuffer(copy, h2));

    // The unmapper always starts at 0: bytes the mapper skipped are unmapped too, and the check fails.
    copy = bytes;
    EXPECT_FALSE(M::UnmapperBuffer(copy, head));
    EXPECT_EQ(copy[0], NetBufferCoder::g_RecvByteMap[0x10]);
    EXPECT_EQ(Hex(std::vector<uint8_t>(copy.begin() + 1, copy.end())), "20 30");

    TCP_Info plain;  // bit 0 clear: not mapped
    std::vector<uint8_t> untouched = FromHex("01 02");
    EXPECT_TRUE(M::UnmapperBuffer(untouched, plain));
    EXPECT_EQ(Hex(untouched), "01 02");

    // Data bytes that sum to a multiple of 256 give the check code 0; an empty range too.
    std::vector<uint8_t> zero = FromHex("80 80");
    TCP_Info h3;
    M::MapperBuffer(zero, 0, h3);
    EXPECT_EQ(h3.cbCheckCode, 0);
    std::vector<uint8_t> none = FromHex("01");
    TCP_Info h4;
    EXPECT_TRUE(M::MapperBuffer(none, 1, h4));
    EXPECT_EQ(h4.cbCheckCode, 0);
    EXPECT_EQ(Hex(none), "01");

    // A start outside the array is refused.
    for (int32_t start : {-1, 2}) {
        SCOPED_TRACE(start);
        log.Clear();
        TCP_Info h;
        std::vector<uint8_t> b = FromHex("01");
        EXPECT_FALSE(M::MapperBuffer(b, start, h));
        EXPECT_EQ(Hex(b), "01");
        EXPECT_EQ(h.cbDataKind, 0);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST_F(NetBufferCoderTest, TimeStampIsBigEndianBehindTheFirstFourBytes) {
    EXPECT_EQ(NetBufferCoder::GetTimeStamp(FromHex("FF FF FF FF 00 00 00 00 00 00 01 02")), 258);
    EXPECT_EQ(NetBufferCoder::GetTimeStamp(FromHex("00 00 00 00 FF FF FF FF FF FF FF FE 77")), -2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(NetBufferCoder::GetTimeStamp(FromHex("00 00 00 00 01 02 03 04 05 06 07")), 0);
    EXPECT_EQ(NetBufferCoder::GetTimeStamp({}), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(NetBufferCoderTest, KeysComeFromTheSettingsWhenGiven) {
    std::string reversed;
    for (int i = 255; i >= 0; --i) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", i);
        reversed += b;
    }
    std::string dir = ::testing::TempDir() + "/coder-settings";
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir + "/app.json") << R"({"settings": {"netBufferCoder.packetKey": "0x01020304",
            "netBufferCoder.seedMultiplier": 3, "netBufferCoder.seedAddend": "7",
            "netBufferCoder.sendByteMap": ")"
                                         << reversed << R"("}})";
    }
    ASSERT_TRUE(Application::Load(dir, dir));
    NetBufferCoder::Reload();
    EXPECT_EQ(NetBufferCoder::g_dwPacketKey, 0x01020304u);
    EXPECT_EQ(NetBufferCoder::g_dwSeedMultiplier, 3u);
    EXPECT_EQ(NetBufferCoder::g_dwSeedAddend, 7u);
    EXPECT_EQ(NetBufferCoder::g_SendByteMap[0], 0xFF);
    EXPECT_EQ(NetBufferCoder::g_RecvByteMap[0xFF], 0);
    EXPECT_EQ(C::SeedRandMap(0xFFFF), static_cast<uint16_t>((0xFFFFu * 3u + 7u) >> 16));

    {
        std::ofstream(dir + "/app.json") << R"({"settings": {"netBufferCoder.packetKey": "-5",
            "netBufferCoder.sendByteMap": "0001"}})";
    }
    ASSERT_TRUE(Application::Load(dir, dir));
    NetBufferCoder::Reload();
    EXPECT_EQ(NetBufferCoder::g_dwPacketKey, NetBufferCoder::kDefaultPacketKey);
    EXPECT_EQ(NetBufferCoder::g_SendByteMap, NetBufferCoder::kDefaultSendByteMap);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    // The lines name the settings, never their values.
    for (const auto& l : log.Lines()) {
        EXPECT_EQ(l.text.find("-5"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("0001"), std::string::npos) << l.text;
    }
    std::filesystem::remove_all(dir);
}

// The demo package states the built-in keys as its settings, with the same values.
TEST_F(NetBufferCoderTest, TheDemoSettingsAreTheBuiltInKeys) {
    ASSERT_TRUE(Application::Load(std::string(GAMEHOST_SOURCE_DIR) + "/demo", ::testing::TempDir()));
    for (const char* key : {"netBufferCoder.packetKey", "netBufferCoder.seedMultiplier",
                            "netBufferCoder.seedAddend", "netBufferCoder.sendByteMap"})
        EXPECT_FALSE(Application::Setting(key).empty()) << key;
    NetBufferCoder::Reload();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(NetBufferCoder::g_dwPacketKey, NetBufferCoder::kDefaultPacketKey);
    EXPECT_EQ(NetBufferCoder::g_dwSeedMultiplier, NetBufferCoder::kDefaultSeedMultiplier);
    EXPECT_EQ(NetBufferCoder::g_dwSeedAddend, NetBufferCoder::kDefaultSeedAddend);
    EXPECT_EQ(NetBufferCoder::g_SendByteMap, NetBufferCoder::kDefaultSendByteMap);
}

}  // namespace
}  // namespace gh::test
