#pragma once
#include <cstddef>
#include <istream>
#include <streambuf>
#include <string_view>

namespace gh {

// A read-only, seekable input stream over bytes that the caller keeps alive: archives held in memory
// are read in place, never copied.
class ByteViewStream : public std::istream {
public:
    explicit ByteViewStream(std::string_view bytes);
    ByteViewStream(const void* data, size_t size)
        : ByteViewStream(std::string_view(static_cast<const char*>(data), size)) {}

private:
    class Buf : public std::streambuf {
    public:
        explicit Buf(std::string_view bytes);

    protected:
        pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
    };
    Buf m_buf;
};

}  // namespace gh
