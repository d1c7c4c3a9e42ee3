/*
 * Finds the zip's end record by scanning its tail backwards, loads the whole central directory it
 * points to, then walks the records and collects the names whose Unix mode is neither file nor
 * folder. Any mismatch on the way gives nullopt instead of a partial set, so an empty set means
 * the directory was read whole and records no such entry.
 */
#include "engine/io/detail/ZipDirectory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gh::detail {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr size_t kEndSize = 22;
constexpr size_t kEntrySize = 46;
// A directory larger than this is left to the archive reader.
constexpr int64_t kMaxDirectory = int64_t{16} << 20;
constexpr unsigned kHostUnix = 3, kHostMac = 19;

uint32_t U16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}
uint32_t U32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Clears the stream state first, since flags left by an earlier read past the end would make the
// seek fail. The size of `out` sets how much is read, and a short read returns false.
bool ReadAt(std::istream& in, std::istream::pos_type start, int64_t at, std::vector<unsigned char>& out) {
    in.clear();
    in.seekg(start + static_cast<std::streamoff>(at));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return in.gcount() == static_cast<std::streamsize>(out.size());
}

}  // namespace

std::optional<std::set<std::string>> SpecialEntryNames(std::istream& in, std::istream::pos_type start,
                                                       int64_t length) {
    if (length < static_cast<int64_t>(kEndSize)) return std::nullopt;
    // The end record sits in the last 22 bytes plus a comment of at most 65535.
    const int64_t tailSize = std::min<int64_t>(length, kEndSize + 0xFFFF);
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    if (!ReadAt(in, start, length - tailSize, tail)) return std::nullopt;
    int64_t end = -1;
    // The comment length at +20 must reach exactly to the end, so a stray signature rarely passes.
    // For a 100-byte archive without a comment, the match is at i = 78.
    for (int64_t i = tailSize - static_cast<int64_t>(kEndSize); i >= 0; --i) {
        const unsigned char* p = tail.data() + i;
        if (U32(p) == kEndSignature && i + static_cast<int64_t>(kEndSize) + U16(p + 20) == tailSize) {
            end = i;
            break;
        }
    }
    if (end < 0) return std::nullopt;
    const unsigned char* e = tail.data() + end;
    const uint32_t entries = U16(e + 10), size = U32(e + 12), offset = U32(e + 16);
    const int64_t endAt = length - tailSize + end;
    // One disk, no ZIP64 markers, and the directory right before the end record at its stated place.
    if (U16(e + 4) != 0 || U16(e + 6) != 0 || entries != U16(e + 8) || entries == 0xFFFF ||
        size == 0xFFFFFFFF || offset == 0xFFFFFFFF || size > kMaxDirectory ||
        static_cast<int64_t>(offset) + size != endAt)
        return std::nullopt;
    std::vector<unsigned char> directory(size);
    if (!ReadAt(in, start, offset, directory)) return std::nullopt;

    std::set<std::string> names;
    size_t at = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        // `at` never passes the size, so the subtraction cannot wrap.
        if (directory.size() - at < kEntrySize) return std::nullopt;
        const unsigned char* r = directory.data() + at;
        if (U32(r) != kEntrySignature) return std::nullopt;
        const size_t nameSize = U16(r + 28), extraSize = U16(r + 30), commentSize = U16(r + 32);
        const size_t recordSize = kEntrySize + nameSize + extraSize + commentSize;
        if (directory.size() - at < recordSize) return std::nullopt;
        const unsigned host = U16(r + 4) >> 8;
        // The upper 16 bits hold the Unix mode: 0xA1FF0000 masks to 0120000, a symbolic link,
        // whose name is kept.
        const uint32_t type = (U32(r + 38) >> 16) & 0170000;
        if ((host == kHostUnix || host == kHostMac) && type != 0 && type != 0100000 && type != 0040000)
            names.emplace(reinterpret_cast<const char*>(r + kEntrySize), nameSize);
        at += recordSize;
    }
    // Leftover bytes mean that entry count and directory size disagree.
    if (at != directory.size()) return std::nullopt;
    return names;
}

}  // namespace gh::detail
