/*
 * Builds a zip in a string: libarchive formats the records and the write callback appends them to
 * m_out. The flag m_ok carries the state between calls: a successful open sets it, the first
 * failure clears it, and from then on the add methods return false and Finish returns an empty
 * string. One writer makes one zip, as Finish ends it.
 */
#include "ZipWriter.h"

#include <archive.h>
#include <archive_entry.h>

namespace gh {

namespace {
// 2000-01-01 00:00 UTC: a fixed stamp keeps the bytes of an archive a function of its contents.
constexpr time_t kStamp = 946684800;
}  // namespace

ZipWriter::ZipWriter(bool deflate) : m_archive(archive_write_new()) {
    archive_write_set_format_zip(m_archive);
    // Compression is a setting of the whole zip: libarchive takes options only before it opens.
    archive_write_set_format_option(m_archive, "zip", "compression", deflate ? "deflate" : "store");
    // No block padding: the zip ends where its last record ends.
    archive_write_set_bytes_per_block(m_archive, 0);
    // libarchive keeps `this` for the callback, so the writer must stay at its address.
    m_ok = archive_write_open(
               m_archive, this, nullptr,
               [](archive* a, void* self, const void* data, size_t size) -> la_ssize_t {
                   return static_cast<la_ssize_t>(Write(a, self, data, size));
               },
               nullptr) == ARCHIVE_OK;
}

ZipWriter::~ZipWriter() {
    // Closes the archive first if Finish was not called, which may still append to m_out.
    archive_write_free(m_archive);
}

long long ZipWriter::Write(archive*, void* self, const void* data, size_t size) {
    static_cast<ZipWriter*>(self)->m_out.append(static_cast<const char*>(data), size);
    return static_cast<long long>(size);
}

bool ZipWriter::Add(std::string_view name, std::string_view bytes) {
    if (!m_ok) return false;
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, std::string(name).c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_mtime(e, kStamp, 0);
    // Each step runs only if the one before succeeded, and a mere libarchive warning counts as
    // failure too. Empty files skip the data call.
    bool ok = archive_write_header(m_archive, e) == ARCHIVE_OK &&
              (bytes.empty() || archive_write_data(m_archive, bytes.data(), bytes.size()) ==
                                    static_cast<la_ssize_t>(bytes.size())) &&
              archive_write_finish_entry(m_archive) == ARCHIVE_OK;
    archive_entry_free(e);
    return m_ok = ok;
}

bool ZipWriter::AddFolder(std::string_view name) {
    if (!m_ok) return false;
    archive_entry* e = archive_entry_new();
    std::string n(name);
    // Folder names in a zip end in a slash: "ui" becomes "ui/", while "ui/" stays as it is.
    if (n.empty() || n.back() != '/') n += '/';
    archive_entry_set_pathname_utf8(e, n.c_str());
    archive_entry_set_filetype(e, AE_IFDIR);
    archive_entry_set_perm(e, 0755);
    archive_entry_set_mtime(e, kStamp, 0);
    bool ok = archive_write_header(m_archive, e) == ARCHIVE_OK;
    archive_entry_free(e);
    return m_ok = ok;
}

bool ZipWriter::AddLink(std::string_view name, std::string_view target) {
    if (!m_ok) return false;
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, std::string(name).c_str());
    archive_entry_set_filetype(e, AE_IFLNK);
    // The target is stored as text; nothing here checks that it exists.
    archive_entry_set_symlink_utf8(e, std::string(target).c_str());
    archive_entry_set_perm(e, 0777);
    archive_entry_set_mtime(e, kStamp, 0);
    bool ok = archive_write_header(m_archive, e) == ARCHIVE_OK;
    archive_entry_free(e);
    return m_ok = ok;
}

std::string ZipWriter::Finish() {
    // Closing writes the zip's central directory through Write, so m_out is complete only after
    // it.
    if (archive_write_close(m_archive) != ARCHIVE_OK) m_ok = false;
    if (!m_ok) m_out.clear();
    // Ends the writer: a later Add returns false and a second Finish returns an empty string.
    m_ok = false;
    return std::move(m_out);
}

}  // namespace gh
