/*
 * Pulls zip entries out of a callback or a memory block through libarchive. Opening builds a fresh
 * archive handle; Next steps to a header, and Read or ReadBlock then takes that entry's data until
 * the following Next. When libarchive needs input from a callback source it calls back into
 * ReadSource and SeekSource, which find the reader through the `this` pointer given as callback
 * data. A failed open leaves the handle null, and the null handle is what Next, Read and ReadBlock
 * test for a closed reader.
 */
#include "engine/io/ZipEntryReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <locale.h>
#include <clocale>

#include <cerrno>
#include <type_traits>

namespace gh {

namespace {

// ReadSource and SeekSource are handed to libarchive as plain function pointers, so their
// signatures must match its callback types exactly.
static_assert(std::is_same_v<la_int64_t, int64_t>, "seek positions pass through unchanged");
static_assert(std::is_same_v<la_ssize_t, std::ptrdiff_t>,
              "the read callback passes counts through unchanged");

// Large enough that the reader rarely waits on its source, small enough to live on any stream.
constexpr std::size_t kSourceChunk = 64 * 1024;

void SetError(std::string* error, std::string why) {
    if (error) *error = std::move(why);
}

// Entry names are UTF-8, but the reader converts them to the character set of the current locale,
// which in a process that never set one is ASCII: names outside ASCII would be lost. The reader's
// calls run with a UTF-8 character locale on this thread instead (nothing else sees it).
class Utf8Names {
public:
    Utf8Names() {
        // Made on first use and shared by later guards, so it must not be freed. If it cannot be
        // made, m_previous stays null, the thread keeps its locale and the destructor restores
        // nothing.
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (utf8) m_previous = uselocale(utf8);
    }
    ~Utf8Names() {
        if (m_previous) uselocale(m_previous);
    }
    Utf8Names(const Utf8Names&) = delete;
    Utf8Names& operator=(const Utf8Names&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

ZipEntryReader::Kind KindOf(const archive_entry* e) {
    switch (archive_entry_filetype(const_cast<archive_entry*>(e))) {
        case AE_IFREG:
            return ZipEntryReader::Kind::File;
        case AE_IFDIR:
            return ZipEntryReader::Kind::Directory;
        case AE_IFLNK:
            return ZipEntryReader::Kind::Link;
        // Also taken when the entry carries no file type at all.
        default:
            return ZipEntryReader::Kind::Other;
    }
}

}  // namespace

ZipEntryReader::ZipEntryReader() = default;

ZipEntryReader::~ZipEntryReader() {
    Close();
}

void ZipEntryReader::Close() {
    // The archive is freed first because until then it may hold a pointer into m_buffer. Each step
    // also works on a reader that is already closed, so calling this twice is fine.
    if (m_archive) archive_read_free(m_archive);
    m_archive = nullptr;
    m_source = nullptr;
    m_seek = nullptr;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
}

// The text belongs to the archive handle, so a caller must ask for it before Close; the returned
// string is a copy.
std::string ZipEntryReader::LastError(const char* fallback) const {
    const char* why = m_archive ? archive_error_string(m_archive) : nullptr;
    return why ? why : fallback;
}

std::ptrdiff_t ZipEntryReader::ReadSource(::archive* a, void* self, const void** buffer) {
    auto* r = static_cast<ZipEntryReader*>(self);
    std::string why;
    // The same buffer is refilled on each call, so the bytes given to libarchive last until it
    // asks for more. A count of 0 passes through as the end of the input.
    std::ptrdiff_t n = r->m_source(r->m_buffer.data(), r->m_buffer.size(), why);
    if (n < 0) {
        // The reason goes in as an argument, not as the format, so a percent sign in it is kept as
        // text.
        archive_set_error(a, EIO, "%s", why.empty() ? "read error" : why.c_str());
        return ARCHIVE_FATAL;
    }
    *buffer = r->m_buffer.data();
    return n;
}

bool ZipEntryReader::Open(Source source, std::string* error) {
    return OpenSource(std::move(source), nullptr, error);
}

bool ZipEntryReader::OpenSeekable(Source source, Seek seek, std::string* error) {
    if (!seek) {
        SetError(error, "no source");
        return false;
    }
    return OpenSource(std::move(source), std::move(seek), error);
}

int64_t ZipEntryReader::SeekSource(::archive*, void* self, int64_t offset, int whence) {
    auto* r = static_cast<ZipEntryReader*>(self);
    int64_t at = r->m_seek(offset, whence);
    return at < 0 ? ARCHIVE_FATAL : at;
}

bool ZipEntryReader::OpenSource(Source source, Seek seek, std::string* error) {
    Utf8Names names;
    // Closing comes before the source is checked, so a refused call still ends the archive that
    // was open.
    Close();
    if (!source) {
        SetError(error, "no source");
        return false;
    }
    m_archive = archive_read_new();
    if (!m_archive) {
        SetError(error, "out of memory");
        return false;
    }
    m_source = std::move(source);
    m_seek = std::move(seek);
    m_buffer.resize(kSourceChunk);
    // Without a seek the forward reader, which works from the local headers as they come; with one the
    // reader that starts from the archive's directory.
    if (m_seek) {
        archive_read_support_format_zip_seekable(m_archive);
        archive_read_set_seek_callback(m_archive, &SeekSource);
    } else {
        archive_read_support_format_zip_streamable(m_archive);
    }
    archive_read_set_read_callback(m_archive, &ReadSource);
    // libarchive keeps this pointer until Close, so the reader must stay at its address; with
    // copying deleted it cannot be moved either.
    archive_read_set_callback_data(m_archive, this);
    if (archive_read_open1(m_archive) != ARCHIVE_OK) {
        SetError(error, "not a zip archive: " + LastError("unrecognised data"));
        Close();
        return false;
    }
    return true;
}

bool ZipEntryReader::OpenMemory(std::string_view zip, std::string* error) {
    Utf8Names names;
    Close();
    m_archive = archive_read_new();
    if (!m_archive) {
        SetError(error, "out of memory");
        return false;
    }
    // Registers both the directory-based and the forward zip reader. No source or buffer of our
    // own is needed, as libarchive supplies the callbacks for memory.
    archive_read_support_format_zip(m_archive);
    if (archive_read_open_memory(m_archive, zip.data(), zip.size()) != ARCHIVE_OK) {
        SetError(error, LastError("?"));
        Close();
        return false;
    }
    return true;
}

ZipEntryReader::Status ZipEntryReader::Next(Entry& entry, std::string* error) {
    Utf8Names names;
    if (!m_archive) {
        SetError(error, "the reader is closed");
        return Status::Failed;
    }
    archive_entry* e = nullptr;
    // Data left unread in the current entry is skipped by this call, so callers may abandon an
    // entry halfway.
    int r = archive_read_next_header(m_archive, &e);
    if (r == ARCHIVE_EOF) return Status::End;
    const char* name = nullptr;
    // A warning still delivers a usable header; any other result leaves `name` null and ends in
    // Failed below, with `entry` untouched.
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) {
        name = archive_entry_pathname_utf8(e);
        // Without a character-set locale the converted form is missing: the stored bytes are the name
        // (UTF-8 in archives that flag it).
        if (!name) name = archive_entry_pathname(e);
    }
    if ((r != ARCHIVE_OK && r != ARCHIVE_WARN) || !name) {
        SetError(error, LastError("unreadable entry"));
        return Status::Failed;
    }
    entry.name = name;
    entry.kind = KindOf(e);
    entry.encrypted = archive_entry_is_encrypted(e) != 0;
    // Callers reuse one Entry for the whole archive, so a size from the previous entry must not
    // linger.
    entry.size.reset();
    if (archive_entry_size_is_set(e)) entry.size = archive_entry_size(e);
    return Status::Ok;
}

std::ptrdiff_t ZipEntryReader::Read(void* buffer, std::size_t size, std::string* error) {
    if (!m_archive) {
        SetError(error, "the reader is closed");
        return -1;
    }
    la_ssize_t n = archive_read_data(m_archive, buffer, size);
    // Every negative libarchive code, warnings included, becomes -1 here.
    if (n < 0) {
        SetError(error, LastError("read error"));
        return -1;
    }
    return n;
}

ZipEntryReader::Status ZipEntryReader::ReadBlock(const void*& data, std::size_t& size, int64_t& offset,
                                                 std::string* error) {
    if (!m_archive) {
        SetError(error, "the reader is closed");
        return Status::Failed;
    }
    la_int64_t off = 0;
    int r = archive_read_data_block(m_archive, &data, &size, &off);
    if (r == ARCHIVE_EOF) return Status::End;
    // Unlike in Next, a warning counts as a failure. `offset` is set just on Ok, while `data` and
    // `size` are handed straight to libarchive. The piece belongs to the archive and must be used
    // before the next call on the reader.
    if (r != ARCHIVE_OK) {
        SetError(error, LastError("read error"));
        return Status::Failed;
    }
    offset = off;
    return Status::Ok;
}

}  // namespace gh
