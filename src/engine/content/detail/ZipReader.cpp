#include "engine/content/detail/ZipReader.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

#include "engine/io/FileUtil.h"

namespace gh::detail {

namespace {

struct ArchiveCloser {
    void operator()(archive* a) const { archive_read_free(a); }
};

// Sizes a zip declares are a hint only: never reserve more than this up front.
constexpr size_t kMaxReserve = 16u << 20;

}  // namespace

bool ZipReader::ReadAll(std::string_view zip, const Limits& limits,
                        std::unordered_map<std::string, std::string>& entries, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        entries.clear();
        return false;
    };
    entries.clear();
    if (zip.empty()) return fail("empty file");
    std::unique_ptr<archive, ArchiveCloser> a(archive_read_new());
    if (!a) return fail("out of memory");
    archive_read_support_format_zip(a.get());
    if (archive_read_open_memory(a.get(), zip.data(), zip.size()) != ARCHIVE_OK)
        return fail(std::string("not a zip: ") +
                    (archive_error_string(a.get()) ? archive_error_string(a.get()) : "?"));

    size_t total = 0;
    archive_entry* e = nullptr;
    for (;;) {
        int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF) break;
        const char* utf8 = r == ARCHIVE_OK || r == ARCHIVE_WARN ? archive_entry_pathname_utf8(e) : nullptr;
        if (r == ARCHIVE_WARN && !utf8) utf8 = archive_entry_pathname(e);
        if ((r != ARCHIVE_OK && r != ARCHIVE_WARN) || !utf8) {
            const char* why = archive_error_string(a.get());
            return fail(std::string("damaged zip: ") + (why ? why : "unreadable entry"));
        }
        std::string name(utf8);
        mode_t type = archive_entry_filetype(e);
        if (type == AE_IFDIR) continue;
        if (!FileUtil::IsSafeRelativePath(name)) return fail("entry name leaves the archive: " + name);
        if (type != AE_IFREG) return fail("entry is not a file: " + name);
        if (archive_entry_is_encrypted(e)) return fail("encrypted entry: " + name);
        if (entries.count(name)) return fail("entry appears twice: " + name);

        std::string data;
        if (archive_entry_size_is_set(e) && archive_entry_size(e) > 0)
            data.reserve(
                std::min({static_cast<size_t>(archive_entry_size(e)), limits.maxEntryBytes, kMaxReserve}));
        for (;;) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            r = archive_read_data_block(a.get(), &block, &size, &offset);
            if (r == ARCHIVE_EOF) break;
            if (r != ARCHIVE_OK) {
                const char* why = archive_error_string(a.get());
                return fail("damaged entry " + name + ": " + (why ? why : "read error"));
            }
            if (offset < 0 || static_cast<uint64_t>(offset) > limits.maxEntryBytes ||
                size > limits.maxEntryBytes - static_cast<size_t>(offset))
                return fail("entry too large: " + name);
            size_t end = static_cast<size_t>(offset) + size;
            size_t growth = end > data.size() ? end - data.size() : 0;
            if (growth > limits.maxTotalBytes - (total + data.size()))
                return fail("archive too large once decompressed");
            if (static_cast<size_t>(offset) > data.size()) data.resize(static_cast<size_t>(offset), '\0');
            if (static_cast<size_t>(offset) == data.size()) {
                data.append(static_cast<const char*>(block), size);
            } else {
                // A block that overlaps what is there (sparse data written out of order).
                if (end > data.size()) data.resize(end, '\0');
                std::copy_n(static_cast<const char*>(block), size, data.begin() + offset);
            }
        }
        total += data.size();
        entries.emplace(std::move(name), std::move(data));
    }
    return true;
}

}  // namespace gh::detail
