/*
 * Keeps a stream's bytes in a shared vector and moves a position over them. Public operations
 * other than ToArray check that the stream is open, then validate their arguments before changing
 * state. Writes and SetLength obtain room through EnsureCapacity, which is where a fixed stream
 * refuses to grow. Byte access goes through Store, which checks that the vector still covers the
 * recorded capacity.
 */
#include "engine/io/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/io/Errors.h"

namespace gh {

namespace {
constexpr int64_t kMinGrowth = 256;
}

MemoryStream::MemoryStream() : m_store(std::make_shared<std::vector<uint8_t>>()) {}

MemoryStream::MemoryStream(std::shared_ptr<std::vector<uint8_t>> bytes) : m_store(std::move(bytes)) {
    if (!m_store) throw ArgumentError("MemoryStream: the byte array is null");
    // The whole array counts as content from the start, so a fixed stream can be read at once and
    // overwritten in place.
    m_length = m_capacity = static_cast<int64_t>(m_store->size());
    m_expandable = false;
}

void MemoryStream::EnsureOpen() const {
    if (!m_open) throw ObjectDisposedError("Cannot access a closed stream");
}

// Casting away const is allowed here because the vector itself is not const; this way both
// overloads share one size check.
uint8_t* MemoryStream::Store() {
    return const_cast<uint8_t*>(static_cast<const MemoryStream*>(this)->Store());
}

const uint8_t* MemoryStream::Store() const {
    // The holder of a fixed stream's array could shrink it behind our back.
    if (static_cast<int64_t>(m_store->size()) < m_capacity)
        throw AccessError("MemoryStream: the byte array under the stream was resized");
    return m_store->data();
}

int64_t MemoryStream::Position() const {
    EnsureOpen();
    return m_position;
}

void MemoryStream::SetPosition(int64_t value) {
    EnsureOpen();
    if (value < 0 || value > kMaxLength)
        throw ArgumentError("MemoryStream: position " + std::to_string(value) + " is out of range");
    m_position = value;
}

int64_t MemoryStream::Length() const {
    EnsureOpen();
    return m_length;
}

void MemoryStream::SetLength(int64_t value) {
    EnsureOpen();
    if (value < 0 || value > kMaxLength)
        throw ArgumentError("MemoryStream: length " + std::to_string(value) + " is out of range");
    // Room comes first: growing can move the vector's storage, so Store is asked for its pointer
    // only afterwards.
    if (value > m_capacity) EnsureCapacity(value);
    // Bytes past the length can hold old content after an earlier shortening, hence the explicit
    // zero fill.
    if (value > m_length) std::memset(Store() + m_length, 0, static_cast<size_t>(value - m_length));
    m_length = value;
    if (m_position > value) m_position = value;
}

int MemoryStream::Capacity() const {
    EnsureOpen();
    return static_cast<int>(m_capacity);
}

void MemoryStream::SetCapacity(int value) {
    EnsureOpen();
    if (value < m_length)
        throw ArgumentError("MemoryStream: capacity " + std::to_string(value) + " is below the length");
    // Tested before the expandable check, so a fixed stream accepts its own capacity as a no-op.
    if (value == m_capacity) return;
    if (!m_expandable) throw NotSupportedError("Memory stream is not expandable");
    m_store->resize(static_cast<size_t>(value));
    m_store->shrink_to_fit();
    m_capacity = value;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    EnsureOpen();
    // Bounding the offset, with a base of at most kMaxLength, keeps the 64-bit sum below from
    // overflowing.
    if (offset > kMaxLength || offset < -kMaxLength)
        throw ArgumentError("MemoryStream: seek offset " + std::to_string(offset) + " is out of range");
    int64_t base = 0;
    switch (origin) {
        case SeekOrigin::Begin:
            base = 0;
            break;
        case SeekOrigin::Current:
            base = m_position;
            break;
        case SeekOrigin::End:
            base = m_length;
            break;
        default:
            throw ArgumentError("MemoryStream: invalid seek origin " +
                                std::to_string(static_cast<int>(origin)));
    }
    int64_t target = base + offset;
    if (target < 0)
        throw IoError("An attempt was made to move the position before the beginning of the stream");
    if (target > kMaxLength) throw ArgumentError("MemoryStream: seek target is out of range");
    m_position = target;
    return m_position;
}

int MemoryStream::Read(uint8_t* dst, int count) {
    EnsureOpen();
    // A negative count is treated as 0, and a position past the length leaves nothing to read.
    int64_t n = std::min<int64_t>(Remaining(), std::max(count, 0));
    if (n <= 0) return 0;
    std::memcpy(dst, Store() + m_position, static_cast<size_t>(n));
    m_position += n;
    return static_cast<int>(n);
}

int MemoryStream::ReadByte() {
    EnsureOpen();
    if (m_position >= m_length) return -1;
    return Store()[m_position++];
}

void MemoryStream::EnsureCapacity(int64_t end) {
    if (end <= m_capacity) return;
    if (!m_expandable) throw NotSupportedError("Memory stream is not expandable");
    // Doubling keeps many small writes from reallocating each time. From capacity 0 a one-byte
    // write takes 256, a need of 257 then takes 512, and a need of 5000 after that takes exactly
    // 5000.
    int64_t grown = std::max({end, kMinGrowth, std::min(m_capacity * 2, kMaxLength)});
    m_store->resize(static_cast<size_t>(grown));
    m_capacity = grown;
}

void MemoryStream::Write(const uint8_t* src, size_t count) {
    EnsureOpen();
    if (count == 0) return;
    // The first test bounds `count` before it is cast and added, so the sum cannot overflow.
    if (count > static_cast<size_t>(kMaxLength) || m_position + static_cast<int64_t>(count) > kMaxLength)
        throw IoError("Stream was too long");
    int64_t end = m_position + static_cast<int64_t>(count);
    if (end > m_length) {
        // Checked before anything is touched, so a refused write leaves the stream as it was.
        EnsureCapacity(end);
        // With length 4 and position 10, bytes 4 to 9 are zeroed; they may hold data from before a
        // shortening.
        if (m_position > m_length)
            std::memset(Store() + m_length, 0, static_cast<size_t>(m_position - m_length));
        m_length = end;
    }
    std::memcpy(Store() + m_position, src, count);
    m_position = end;
}

void MemoryStream::WriteByte(uint8_t value) {
    Write(&value, 1);
}

// There is no EnsureOpen here: Close only clears a flag and the store stays. A shrunk array still
// fails in Store.
std::vector<uint8_t> MemoryStream::ToArray() const {
    const uint8_t* data = Store();
    return std::vector<uint8_t>(data, data + m_length);
}

}  // namespace gh
