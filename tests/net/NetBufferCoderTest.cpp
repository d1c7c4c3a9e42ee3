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

// A packet after the first, unscrambled by a receiver whose offsets and key are in step with the
// sender's, comes back byte for byte for every length of fill.
TEST_F(NetBufferCoderTest, RoundTripsWhenBothEndsAreInStep) {
    for (size_t n = 8; n <= 21; ++n) {
        SCOPED_TRACE(n);
        C::ResetState();
        std::vector<uint8_t> first(8, 0);
        C::EncryptBuffer(first, 0);
        C::m_dwRecvXorKey = C::m_dwSendXorKey;
        C::m_cbRecvRound = C::m_cbSendRound;
        std::vector<uint8_t> original(n);
        for (size_t i = 0; i < n; ++i) original[i] = static_cast<uint8_t>(i * 37 + n);
        std::vector<uint8_t> wire = original;
        uint16_t size = C::EncryptBuffer(wire, 0);
        ASSERT_EQ(size, n);
        EXPECT_NE(wire, original);
        EXPECT_EQ(C::CrevasseBuffer(wire, size), size);
        ASSERT_EQ(wire.size(), n);
        EXPECT_EQ(std::vector<uint8_t>(wire.begin() + 4, wire.end()),
                  std::vector<uint8_t>(original.begin() + 4, original.end()));
    }
    EXPECT_FALSE(log.ContainsSubstring("校验码错误!"));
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

TEST_F(NetBufferCoderTest, PacketsOutsideTheHandledSizesAreRefused) {
    std::vector<uint8_t> tiny = FromHex("01 02 03");
    EXPECT_EQ(C::EncryptBuffer(tiny, 0), 0);
    EXPECT_EQ(Hex(tiny), "01 02 03");
    std::vector<uint8_t> huge(70000, 1);
    EXPECT_EQ(C::EncryptBuffer(huge, 0), 0);
    EXPECT_EQ(huge.size(), 70000u);
    EXPECT_EQ(C::m_dwSendPacketCount, 0u);
    std::vector<uint8_t> shortData = FromHex("00 00 00 00 01 02 03 04");
    EXPECT_EQ(C::CrevasseBuffer(shortData, 12), 0);  // claims more than there is
    EXPECT_EQ(shortData.size(), 8u);
}

TEST_F(NetBufferCoderTest, TheByteMapperSetsTheCheckCodeAndUndoes) {
    TCP_Info head;
    std::vector<uint8_t> bytes = FromHex("10 20 30");
    EXPECT_TRUE(M::MapperBuffer(bytes, 1, head));
    EXPECT_EQ(Hex(bytes), "10 04 8E");
    EXPECT_EQ(head.cbCheckCode, 0xB0);
    EXPECT_EQ(head.cbDataKind & 1, 1);

    std::vector<uint8_t> data = FromHex("00 11 FF 7F 80");
    TCP_Info h2;
    M::MapperBuffer(data, 0, h2);
    std::vector<uint8_t> copy = data;
    EXPECT_TRUE(M::UnmapperBuffer(copy, h2));
    EXPECT_EQ(Hex(copy), "00 11 FF 7F 80");
    copy = data;
    copy[2] ^= 0x40;
    EXPECT_FALSE(M::UnmapperBuffer(copy, h2));

    TCP_Info plain;  // bit 0 clear: not mapped
    std::vector<uint8_t> untouched = FromHex("01 02");
    EXPECT_TRUE(M::UnmapperBuffer(untouched, plain));
    EXPECT_EQ(Hex(untouched), "01 02");
}

TEST_F(NetBufferCoderTest, TimeStampIsBigEndianBehindTheFirstFourBytes) {
    EXPECT_EQ(NetBufferCoder::GetTimeStamp(FromHex("FF FF FF FF 00 00 00 00 00 00 01 02")), 258);
    EXPECT_EQ(NetBufferCoder::GetTimeStamp(FromHex("00 00 00 00 FF FF FF FF FF FF FF FE")), -2);
    EXPECT_EQ(NetBufferCoder::GetTimeStamp(FromHex("00 00 00 00 01")), 0);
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
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gh::test
