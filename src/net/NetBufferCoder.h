#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace gh {

class TCP_Info;

// The byte-substitution maps and the two packet codecs of the binary game-server protocol. The live
// message road sends and receives its frames unscrambled and nothing in the system calls these: they
// are host facilities, not published to the scripts.
//
// The send map (a permutation of 0..255; the receive map is its inverse), the packet key and the key
// generator's multiplier and addend must match the peer's. Their compiled-in values can be replaced
// in app.json "settings": "netBufferCoder.packetKey", "netBufferCoder.seedMultiplier",
// "netBufferCoder.seedAddend" (numbers, or texts in decimal or 0x hex) and "netBufferCoder.sendByteMap"
// (512 hex digits). A value that does not read, or a map that is not a permutation, is logged and the
// compiled-in one is used. They are read on first use (and by Reload).
class NetBufferCoder {
public:
    static constexpr uint32_t kDefaultPacketKey = 0x7E3A51C9u;
    static constexpr uint32_t kDefaultSeedMultiplier = 1103515245u;
    static constexpr uint32_t kDefaultSeedAddend = 12345u;
    static const std::array<uint8_t, 256> kDefaultSendByteMap;

    static inline std::array<uint8_t, 256> g_SendByteMap{};
    static inline std::array<uint8_t, 256> g_RecvByteMap{};
    static inline uint32_t g_dwPacketKey = kDefaultPacketKey;
    static inline uint32_t g_dwSeedMultiplier = kDefaultSeedMultiplier;
    static inline uint32_t g_dwSeedAddend = kDefaultSeedAddend;

    // Reads the maps and keys again from the settings (or the compiled-in values).
    static void Reload();

    // Whole packets with an 8-byte header (version, check code, size; then main and sub command id):
    // a rolling byte substitution, a chained 32-bit XOR and a check code. One process-wide state per
    // direction serves every caller. A packet shorter than the header, or one whose size would not fit
    // the 16-bit size field, is refused: an error line, size 0, the bytes and the state untouched.
    class C_6602 {
    public:
        static constexpr int CMD_INFO_SIZE = 4;
        static constexpr int CMD_COMMAND_SIZE = 4;
        static constexpr int CMD_HEAD_SIZE = 8;

        static inline uint8_t m_cbSendRound = 0;
        static inline uint8_t m_cbRecvRound = 0;
        static inline int32_t m_dwOffSet = 0;
        static inline uint32_t m_dwSendXorKey = 0;
        static inline uint32_t m_dwSendPacketCount = 0;
        static inline uint32_t m_dwRecvXorKey = 0;

        // Scrambles one packet in place; the first packet of the process gets four zero bytes behind its
        // header. Returns the size that leaves (also written in the header).
        static uint16_t EncryptBuffer(std::vector<uint8_t>& buffer, uint16_t wCommandSize);
        // Unscrambles the first `wDataSize` bytes (the array becomes that long); a wrong check code is
        // logged ("校验码错误!") and the bytes are returned all the same. Returns wDataSize. A size below
        // the header's or beyond the array is refused: an error line, 0, nothing touched.
        static uint16_t CrevasseBuffer(std::vector<uint8_t>& pcbDataBuffer, uint16_t wDataSize);
        static void SetHeadCmdInfo(std::vector<uint8_t>& data, uint8_t cbVersion, uint8_t cbCheckCode,
                                   uint16_t wPacketSize);
        static uint8_t MapSendByte(uint8_t cbData);
        static uint8_t MapRecvByte(uint8_t cbData);
        static uint16_t SeedRandMap(uint16_t wSeed);
        // The state of both directions back to the start of the process (tests).
        static void ResetState();

    private:
        static uint32_t NextKey(uint32_t word);
    };

    // The bytes behind a TCP_Info header, mapped without a rolling offset; the header carries the check
    // code and bit 0 of its data kind.
    class C_6603 {
    public:
        // Maps the bytes from `startIndex` on and sets head.cbCheckCode and bit 0 of head.cbDataKind. A
        // start outside the array is refused: an error line, false, nothing touched.
        static bool MapperBuffer(std::vector<uint8_t>& buffer, int32_t startIndex, TCP_Info& head);
        // With bit 0 of head.cbDataKind set: unmaps every byte and tests the check code.
        static bool UnmapperBuffer(std::vector<uint8_t>& buffer, const TCP_Info& head);
    };

    // Bytes 4..11 as a big-endian signed 64-bit integer; a shorter buffer is refused (an error line, 0).
    static int64_t GetTimeStamp(const std::vector<uint8_t>& buffer);

private:
    static void EnsureLoaded();
    static inline bool s_loaded = false;
};

}  // namespace gh
