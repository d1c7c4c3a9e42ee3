/*
 * Scrambles and unscrambles game-server packets with byte maps and keys that come from the
 * settings. EnsureLoaded fills the maps on first use; C_6602 then substitutes bytes with a rolling
 * offset and chains 32-bit words by XOR, while C_6603 substitutes with no state carried between
 * packets. The rounds, chain keys and packet count of C_6602 are static and have no lock, so calls
 * must not overlap and packets of one direction must pass in wire order.
 */
#include "net/NetBufferCoder.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "engine/device/Application.h"
#include "engine/log/Log.h"
#include "net/TCP_Info.h"

namespace gh {

// Reload inverts the map in use, so an edit here must keep the 256 values distinct.
const std::array<uint8_t, 256> NetBufferCoder::kDefaultSendByteMap = {
    0x53, 0x0D, 0x4D, 0xE5, 0x40, 0x0C, 0x3E, 0x03, 0xE6, 0x9D, 0x1A, 0xFF, 0xFE, 0x13, 0xDA, 0xCD,
    0x12, 0xAF, 0xA8, 0x94, 0x07, 0x72, 0xAE, 0x01, 0xFA, 0xD3, 0xBA, 0xAC, 0x64, 0xC8, 0xEF, 0xEA,
    0x04, 0xC0, 0xE1, 0x48, 0xB5, 0x69, 0x90, 0x7B, 0xE3, 0x3B, 0x15, 0xCC, 0x9E, 0xE0, 0x1B, 0xF5,
    0x8E, 0xF4, 0x59, 0xA5, 0x84, 0x7F, 0x18, 0x2B, 0x8D, 0x4C, 0x16, 0xFD, 0xAB, 0xDE, 0xF0, 0x0B,
    0x42, 0x74, 0x1D, 0xE4, 0x57, 0xF9, 0xF3, 0xBB, 0x55, 0xA1, 0x4A, 0xCB, 0xF1, 0xC6, 0xA6, 0x81,
    0x33, 0x9A, 0x93, 0xBE, 0xD5, 0x30, 0xD1, 0x61, 0xB1, 0x7C, 0x25, 0x51, 0x2D, 0x4B, 0x3C, 0xE2,
    0xD6, 0x86, 0x67, 0xBD, 0x76, 0x6F, 0x32, 0x63, 0x2A, 0xCE, 0x3A, 0xCF, 0xD8, 0x28, 0xF6, 0xB9,
    0x87, 0x1F, 0x8F, 0x58, 0x44, 0x41, 0xF8, 0x0E, 0xA0, 0x39, 0x6B, 0x1C, 0x5F, 0x75, 0xE7, 0xDC,
    0x7E, 0x02, 0xA4, 0x70, 0x26, 0x2E, 0xEB, 0x77, 0x36, 0x43, 0xC3, 0x6D, 0x83, 0x99, 0xB2, 0x8C,
    0x35, 0x88, 0x29, 0x3D, 0x5A, 0x9F, 0x24, 0xF7, 0xB8, 0x62, 0xD4, 0xBF, 0x21, 0x8B, 0xBC, 0xC2,
    0x79, 0x7A, 0xEC, 0x6C, 0xFC, 0xD0, 0x85, 0x37, 0x5D, 0x05, 0x5B, 0x20, 0xDD, 0x78, 0x17, 0x38,
    0x45, 0xC7, 0x89, 0x6A, 0xAA, 0x10, 0x0F, 0x14, 0xC5, 0x50, 0x68, 0xA3, 0x5C, 0x3F, 0xF2, 0x97,
    0xCA, 0x56, 0x98, 0xED, 0xC4, 0xE8, 0x27, 0xD9, 0xDB, 0x73, 0xB6, 0x47, 0xDF, 0xC9, 0xA9, 0xA2,
    0x52, 0xB0, 0x08, 0x09, 0xAD, 0x95, 0xB4, 0x00, 0xEE, 0x91, 0x31, 0x65, 0x6E, 0xC1, 0x82, 0x4F,
    0x54, 0xB7, 0x2C, 0x2F, 0xD7, 0x22, 0x66, 0x11, 0x71, 0xFB, 0x92, 0xE9, 0x96, 0x49, 0x0A, 0x80,
    0x4E, 0x8A, 0x60, 0xB3, 0x7D, 0x34, 0x23, 0x9B, 0x06, 0xA7, 0x5E, 0x9C, 0x1E, 0x46, 0xD2, 0x19};

namespace {

using C = NetBufferCoder::C_6602;

// The fallback is stored first, so a missing or refused setting still leaves a usable value and
// Reload can ignore the result.
bool ReadNumber(const char* key, uint32_t fallback, uint32_t& out) {
    out = fallback;
    std::string text = Application::Setting(key);
    if (text.empty()) return true;
    // strtoull sets errno on overflow but does not clear it on success; a stale error would refuse
    // a good value.
    errno = 0;
    char* end = nullptr;
    // Base 0 takes the radix from the text: "16" and "0x10" both give 16, but "010" is octal and
    // gives 8.
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // The end pointer catches trailing text such as "12x". The minus sign needs its own test
    // because strtoull negates such input instead of refusing it.
    if (errno || end == text.c_str() || *end || v > 0xFFFFFFFFull || text[0] == '-') {
        Log::Error(std::string("NetBufferCoder: setting ") + key +
                   " is not a 32-bit number; the built-in value is used");
        return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

bool ReadMap(std::array<uint8_t, 256>& map) {
    map = NetBufferCoder::kDefaultSendByteMap;
    std::string text = Application::Setting("netBufferCoder.sendByteMap");
    if (text.empty()) return true;
    // Parsed apart from `map`, so a text that fails halfway leaves the built-in values whole.
    std::array<uint8_t, 256> read{};
    std::array<bool, 256> seen{};
    bool ok = text.size() == 512;
    for (size_t i = 0; ok && i < 256; ++i) {
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = hex(text[2 * i]), lo = hex(text[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            ok = false;
            break;
        }
        // Two digits make one byte, high digit first: "a7" gives 10 * 16 + 7 = 167.
        read[i] = static_cast<uint8_t>(hi * 16 + lo);
        // 256 entries without a repeat must use each byte value exactly once, which is what makes
        // the map invertible.
        if (seen[read[i]]) ok = false;
        seen[read[i]] = true;
    }
    if (!ok) {
        Log::Error(
            "NetBufferCoder: setting netBufferCoder.sendByteMap is not a permutation of 256 bytes in hex; "
            "the built-in map is used");
        return false;
    }
    map = read;
    return true;
}

// Little-endian: bytes 01 02 03 04 read as 0x04030201. The caller guarantees that at + 3 lies
// inside the vector.
uint32_t ReadWord(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void WriteWord(std::vector<uint8_t>& b, size_t at, uint32_t w) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(w >> (8 * i));
}

}  // namespace

// Replaces maps and keys but leaves the rounds and chain keys of C_6602 alone, so a reload in
// mid-stream has to happen at the same packet on both ends.
void NetBufferCoder::Reload() {
    ReadNumber("netBufferCoder.packetKey", kDefaultPacketKey, g_dwPacketKey);
    ReadNumber("netBufferCoder.seedMultiplier", kDefaultSeedMultiplier, g_dwSeedMultiplier);
    ReadNumber("netBufferCoder.seedAddend", kDefaultSeedAddend, g_dwSeedAddend);
    ReadMap(g_SendByteMap);
    // If the send map turns 10 into 200, slot 200 of the receive map gets 10. Each slot is filled
    // only because the send map is a permutation.
    for (int i = 0; i < 256; ++i)
        g_RecvByteMap[g_SendByteMap[static_cast<size_t>(i)]] = static_cast<uint8_t>(i);
    s_loaded = true;
}

void NetBufferCoder::EnsureLoaded() {
    if (!s_loaded) Reload();
}

uint8_t C::MapSendByte(uint8_t cbData) {
    EnsureLoaded();
    // The sum wraps at 256. With round 6, byte 10 looks up entry 16, and the next byte is looked
    // up with round 9.
    uint8_t r = g_SendByteMap[static_cast<uint8_t>(cbData + m_cbSendRound)];
    m_cbSendRound = static_cast<uint8_t>(m_cbSendRound + 3);
    return r;
}

uint8_t C::MapRecvByte(uint8_t cbData) {
    EnsureLoaded();
    // Undoes MapSendByte when both rounds agree: the inverse map gives 16, and 16 - 6 restores 10.
    // A skipped or repeated byte shifts the decoding that follows.
    uint8_t r = static_cast<uint8_t>(g_RecvByteMap[cbData] - m_cbRecvRound);
    m_cbRecvRound = static_cast<uint8_t>(m_cbRecvRound + 3);
    return r;
}

uint16_t C::SeedRandMap(uint16_t wSeed) {
    EnsureLoaded();
    // Arithmetic is modulo 2^32 and the upper half is the result. With the built-in numbers, seed
    // 1 gives 1103527590, and shifted right by 16 that is 16838.
    uint32_t hold = static_cast<uint32_t>(wSeed) * g_dwSeedMultiplier + g_dwSeedAddend;
    return static_cast<uint16_t>(hold >> 16);
}

// Derives the next chain key from a scrambled word, which both ends see. The two SeedRandMap calls
// come first, so the settings are loaded by the time the packet key is read.
uint32_t C::NextKey(uint32_t word) {
    uint32_t hi = SeedRandMap(static_cast<uint16_t>(word >> 16));
    uint32_t lo = SeedRandMap(static_cast<uint16_t>(word & 0xFFFF));
    return g_dwPacketKey ^ ((hi << 16) | lo);
}

void C::SetHeadCmdInfo(std::vector<uint8_t>& data, uint8_t cbVersion, uint8_t cbCheckCode,
                       uint16_t wPacketSize) {
    if (data.size() < static_cast<size_t>(CMD_INFO_SIZE)) data.resize(CMD_INFO_SIZE);
    data[0] = cbVersion;
    data[1] = cbCheckCode;
    // Low byte first: a size of 300 is stored as 0x2C, 0x01.
    data[2] = static_cast<uint8_t>(wPacketSize);
    data[3] = static_cast<uint8_t>(wPacketSize >> 8);
}

// Substitutes bytes, chains words, then writes the header, because check code and final size are
// known only at the end. The second parameter is ignored.
uint16_t C::EncryptBuffer(std::vector<uint8_t>& buffer, uint16_t) {
    EnsureLoaded();
    // The size that leaves (the first packet's with its four inserted bytes) must fit the 16-bit field.
    const size_t inserted = m_dwSendPacketCount == 0 ? 4 : 0;
    if (buffer.size() < static_cast<size_t>(CMD_HEAD_SIZE) || buffer.size() + inserted > 0xFFFF) {
        Log::Error("NetBufferCoder: cannot scramble a packet of " + std::to_string(buffer.size()) + " bytes");
        return 0;
    }
    auto size = static_cast<uint16_t>(buffer.size());
    // The chain works on whole words from byte 4. A 10-byte packet has 6 bytes there, so rest is 2
    // and 2 fill bytes are added.
    const size_t rest = (size - 4u) % 4u;
    const size_t fill = rest ? 4 - rest : 0;
    buffer.resize(size + fill, 0);

    uint8_t sum = 0;
    // Stops at `size`: the fill is neither summed nor substituted and does not advance the round.
    // The sum takes each byte before its substitution.
    for (size_t i = 4; i < size; ++i) {
        sum = static_cast<uint8_t>(sum + buffer[i]);
        buffer[i] = MapSendByte(buffer[i]);
    }
    // Chosen so that check code plus plain bytes is 0 modulo 256: bytes 200 and 100 sum to 44, so
    // the code is 212.
    const auto checkCode = static_cast<uint8_t>(-sum);

    const bool first = m_dwSendPacketCount == 0;
    uint32_t key = m_dwSendXorKey;
    // The first packet restarts both chains at key 0, the receiving one included.
    if (first) {
        m_dwSendXorKey = 0;
        m_dwRecvXorKey = 0;
        key = 0;
    }
    for (size_t i = 4; i < buffer.size(); i += 4) {
        uint32_t word = ReadWord(buffer, i) ^ key;
        WriteWord(buffer, i, word);
        key = NextKey(word);
    }
    if (first) {
        buffer.insert(buffer.begin() + CMD_HEAD_SIZE, 4, 0);
        size = static_cast<uint16_t>(size + 4);
    }
    // The scrambled fill does not travel.
    buffer.resize(buffer.size() - fill);
    SetHeadCmdInfo(buffer, 1, checkCode, size);
    // Stored only now, so the next packet continues the chain from this packet's last word,
    // dropped fill included.
    m_dwSendXorKey = key;
    ++m_dwSendPacketCount;
    return size;
}

uint16_t C::CrevasseBuffer(std::vector<uint8_t>& data, uint16_t wDataSize) {
    EnsureLoaded();
    const size_t len = wDataSize;
    if (len < static_cast<size_t>(CMD_HEAD_SIZE) || len > data.size()) {
        Log::Error("NetBufferCoder: cannot unscramble " + std::to_string(len) + " bytes of a packet of " +
                   std::to_string(data.size()));
        return 0;
    }
    // Bytes beyond wDataSize are cut off before padding, so they take no part in the chain.
    data.resize(len);
    const size_t fill = len % 4 ? 4 - len % 4 : 0;
    data.resize(len + fill, 0);
    for (size_t i = 4; i < data.size(); i += 4) {
        if (i + 4 > len) {
            // The sender dropped the scrambled fill of a zero-filled word: those bytes were the key's.
            for (size_t j = 4 - fill; j < 4; ++j)
                data[i + j] = static_cast<uint8_t>(m_dwRecvXorKey >> (8 * j));
        }
        uint32_t word = ReadWord(data, i);
        // Taken from the still scrambled word, as the sender does, and before the current key is
        // replaced.
        uint32_t next = NextKey(word);
        WriteWord(data, i, word ^ m_dwRecvXorKey);
        m_dwRecvXorKey = next;
    }
    uint8_t check = data[1];
    // Substitution is undone after the XOR, the reverse of the sending order. By the time a wrong
    // sum shows, round and key have already moved on.
    for (size_t i = 4; i < len; ++i) {
        data[i] = MapRecvByte(data[i]);
        check = static_cast<uint8_t>(check + data[i]);
    }
    if (check != 0) Log::Error("校验码错误!");
    data.resize(len);
    return wDataSize;
}

// With the count at 0 the next EncryptBuffer again counts as the first packet. Maps, keys and the
// loaded flag stay.
void C::ResetState() {
    m_cbSendRound = 0;
    m_cbRecvRound = 0;
    m_dwOffSet = 0;
    m_dwSendXorKey = 0;
    m_dwSendPacketCount = 0;
    m_dwRecvXorKey = 0;
}

bool NetBufferCoder::C_6603::MapperBuffer(std::vector<uint8_t>& buffer, int32_t startIndex, TCP_Info& head) {
    EnsureLoaded();
    // A start equal to the size is accepted: nothing is mapped, the check code is 0 and the flag
    // bit is still set.
    if (startIndex < 0 || static_cast<size_t>(startIndex) > buffer.size()) {
        Log::Error("NetBufferCoder: cannot map from byte " + std::to_string(startIndex) + " of " +
                   std::to_string(buffer.size()));
        return false;
    }
    uint8_t sum = 0;
    for (size_t i = static_cast<size_t>(startIndex); i < buffer.size(); ++i) {
        sum = static_cast<uint8_t>(sum + buffer[i]);
        buffer[i] = g_SendByteMap[buffer[i]];
    }
    head.cbCheckCode = static_cast<uint8_t>(-sum);
    head.cbDataKind = static_cast<uint8_t>(head.cbDataKind | 1);
    return true;
}

bool NetBufferCoder::C_6603::UnmapperBuffer(std::vector<uint8_t>& buffer, const TCP_Info& head) {
    EnsureLoaded();
    // Without the flag the bytes are plain and are accepted without a check.
    if ((head.cbDataKind & 1) == 0) return true;
    uint8_t check = head.cbCheckCode;
    // Starts at byte 0, so the buffer must hold the mapped bytes only. On a false result they have
    // already been unmapped.
    for (uint8_t& b : buffer) {
        b = g_RecvByteMap[b];
        check = static_cast<uint8_t>(check + b);
    }
    return check == 0;
}

int64_t NetBufferCoder::GetTimeStamp(const std::vector<uint8_t>& buffer) {
    if (buffer.size() < 12) {
        Log::Error("NetBufferCoder: no time stamp in a packet of " + std::to_string(buffer.size()) +
                   " bytes");
        return 0;
    }
    uint64_t v = 0;
    // Bytes 4 to 11 of 0 0 0 0 0 0 1 2 give 1 * 256 + 2 = 258. Shifting an unsigned value keeps a
    // set top bit well defined.
    for (size_t i = 4; i < 12; ++i) v = v << 8 | buffer[i];
    return static_cast<int64_t>(v);
}

}  // namespace gh
