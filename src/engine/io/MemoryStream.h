#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object/EnumInfo.h"

namespace gh {

enum class SeekOrigin { Begin, Current, End };
constexpr auto DescribeEnum(SeekOrigin) {
    return MakeEnumInfo<SeekOrigin>(
        "SeekOrigin",
        {{"Begin", SeekOrigin::Begin}, {"Current", SeekOrigin::Current}, {"End", SeekOrigin::End}});
}

// An in-memory byte stream: a byte store with a length, a capacity and a current position. Reads and
// writes work at the position and move it by what they took or put.
//
// Two kinds, fixed at creation:
//   - growable (default constructor): the store grows as writes need; a write after the position was set
//     past the length fills the gap with zero bytes first;
//   - fixed (over a caller's array): works on that very array, never a copy; length and capacity are
//     the array's size and writes cannot go past it. The holder must not resize the array while the
//     stream is over it (a shrunk array is detected and refused, never read out of bounds).
//
// Failures throw the typed errors of engine/io/Errors.h. After Close every member but ToArray and Flush
// fails with ObjectDisposedError.
class MemoryStream {
public:
    // Positions and lengths stay below 2^31, as for any array-backed stream.
    static constexpr int64_t kMaxLength = 0x7FFFFFFF;

    MemoryStream();
    // Fixed over `bytes`; a null array fails with ArgumentError.
    explicit MemoryStream(std::shared_ptr<std::vector<uint8_t>> bytes);
    virtual ~MemoryStream() = default;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    bool CanRead() const { return m_open; }
    bool CanSeek() const { return m_open; }
    bool CanWrite() const { return m_open; }
    // True for the growable kind (and false for both kinds once closed).
    bool IsExpandable() const { return m_open && m_expandable; }

    int64_t Position() const;
    // Any value from 0 to kMaxLength, also past the length.
    void SetPosition(int64_t value);
    int64_t Length() const;
    // Shortening moves a position past the new end back to it; lengthening fills with zero bytes.
    void SetLength(int64_t value);
    int Capacity() const;
    // Growable: reallocates to `value` (not below the length). Fixed: only its own capacity is accepted.
    void SetCapacity(int value);
    // Returns the new position; a target before the start fails with IoError.
    int64_t Seek(int64_t offset, SeekOrigin origin);

    // Copies up to `count` bytes from the position into `dst`; returns how many were copied (0 at or
    // past the end).
    int Read(uint8_t* dst, int count);
    // The byte at the position, or -1 at the end.
    int ReadByte();
    // Writes all of `count` bytes or, when they do not fit a fixed stream, none of them.
    void Write(const uint8_t* src, size_t count);
    void WriteByte(uint8_t value);

    // A copy of bytes 0 up to the length, whatever the position; also after Close.
    std::vector<uint8_t> ToArray() const;
    void Flush() {}
    void Close() { m_open = false; }

protected:
    bool IsFixed() const { return !m_expandable; }
    void EnsureOpen() const;
    // Bytes left at the position (0 when the position is at or past the length).
    int64_t Remaining() const { return m_position < m_length ? m_length - m_position : 0; }

private:
    uint8_t* Store();
    const uint8_t* Store() const;
    // Makes room for `end` bytes; fails on a fixed stream.
    void EnsureCapacity(int64_t end);

    std::shared_ptr<std::vector<uint8_t>> m_store;
    int64_t m_position = 0;
    int64_t m_length = 0;
    int64_t m_capacity = 0;
    bool m_expandable = true;
    bool m_open = true;
};

}  // namespace gh
