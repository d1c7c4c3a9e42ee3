#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct archive;

namespace gh {

// Reads a zip archive one entry at a time: the header of the next entry, then its data in pieces.
//
// Two ways to open it:
//   Open(source)     forward only: entries come in the order they are stored, each read from its own
//                    local header, so every entry before a damaged or truncated part is still read
//                    (extraction of downloaded and built-in content);
//   OpenMemory(zip)  random access over bytes in memory: the archive's directory is read first, so a
//                    damaged or cut archive is refused as a whole (loading packed asset archives).
//
// Nothing here throws; failures come back as a status with a reason in `error`.
class ZipEntryReader {
public:
    // Fills `buffer` with up to `size` bytes: the count, 0 at the end of the source, -1 for a failure
    // (with the reason in `error`).
    using Source = std::function<std::ptrdiff_t(char* buffer, std::size_t size, std::string& error)>;

    enum class Kind { File, Directory, Link, Other };
    struct Entry {
        std::string name;  // UTF-8, as stored
        Kind kind = Kind::File;
        bool encrypted = false;
        std::optional<int64_t> size;  // the size the archive declares: a hint, never trusted
    };
    enum class Status { Ok, End, Failed };

    ZipEntryReader();
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // Moves the source to `offset` counted from its start (whence SEEK_SET), its current position
    // (SEEK_CUR) or its end (SEEK_END): the new position from the start, or -1.
    using Seek = std::function<int64_t(int64_t offset, int whence)>;

    // False (with `error`) when the source does not start like a zip archive.
    bool Open(Source source, std::string* error);
    // Over a source that can seek: the archive's directory is read first, so entries come in the
    // directory's order with the kinds it records (a forward reader cannot tell a link from a file),
    // and a damaged or cut archive is refused as a whole.
    bool OpenSeekable(Source source, Seek seek, std::string* error);
    // `zip` must stay valid until Close or destruction.
    bool OpenMemory(std::string_view zip, std::string* error);
    bool IsOpen() const { return m_archive != nullptr; }

    // The next entry's header: Ok with `entry` filled, End after the last entry, Failed for a header
    // that cannot be read (the archive is damaged or cut there; nothing further can be read).
    Status Next(Entry& entry, std::string* error);
    // Copies up to `size` bytes of the current entry's data: the count, 0 at the end of the entry, -1
    // for a failure inside the entry (damaged data, a failed check sum). After a failure Next may still
    // reach the following entries when the damage was confined to this one.
    std::ptrdiff_t Read(void* buffer, std::size_t size, std::string* error);
    // The next piece of the current entry's data as the reader holds it (no copy) with its offset in
    // the entry (pieces of sparse data may leave gaps): Ok, End at the end of the entry, or Failed.
    Status ReadBlock(const void*& data, std::size_t& size, int64_t& offset, std::string* error);

    void Close();

private:
    bool OpenSource(Source source, Seek seek, std::string* error);
    static std::ptrdiff_t ReadSource(::archive* a, void* self, const void** buffer);
    static int64_t SeekSource(::archive* a, void* self, int64_t offset, int whence);
    std::string LastError(const char* fallback) const;

    ::archive* m_archive = nullptr;
    Source m_source;
    Seek m_seek;
    std::vector<char> m_buffer;
};

}  // namespace gh
