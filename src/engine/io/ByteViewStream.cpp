/*
 * Lets istream code read and seek in a caller's bytes by using them directly as the stream
 * buffer's get area.
 */
#include "engine/io/ByteViewStream.h"

namespace gh {

ByteViewStream::Buf::Buf(std::string_view bytes) {
    // setg takes non-const pointers; this class only reads through them.
    char* p = const_cast<char*>(bytes.data());
    setg(p, p, p + bytes.size());
}

ByteViewStream::Buf::pos_type ByteViewStream::Buf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                           std::ios_base::openmode which) {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    const off_type size = egptr() - eback();
    const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : size;
    const off_type at = base + off;
    // The end itself is a valid position. With 10 bytes, -4 from the end gives 6, while 11 from
    // the start fails and moves nothing.
    if (at < 0 || at > size) return pos_type(off_type(-1));
    setg(eback(), eback() + at, egptr());
    return pos_type(at);
}

ByteViewStream::Buf::pos_type ByteViewStream::Buf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

ByteViewStream::ByteViewStream(std::string_view bytes) : std::istream(nullptr), m_buf(bytes) {
    // The base class is built before m_buf, so the buffer is attached here; rdbuf also clears the
    // bad state a null buffer sets.
    rdbuf(&m_buf);
}

}  // namespace gh
