#pragma once
#include <string>
#include <string_view>

struct archive;

namespace gh {

// Writes a zip into memory, entry by entry, exactly as told: names are not checked, so tests can
// also build the damaged and hostile archives a reader must refuse. Output is reproducible (one
// fixed time stamp).
class ZipWriter {
public:
    // `deflate` false stores every entry as it is.
    explicit ZipWriter(bool deflate = true);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    bool Add(std::string_view name, std::string_view bytes);
    // A folder entry ("name/").
    bool AddFolder(std::string_view name);
    // A symbolic link entry.
    bool AddLink(std::string_view name, std::string_view target);
    // The zip bytes; the writer takes no more entries afterwards. Empty after a failure.
    std::string Finish();

private:
    static long long Write(::archive*, void* self, const void* data, size_t size);
    ::archive* m_archive;
    std::string m_out;
    bool m_ok = true;
};

}  // namespace gh
