#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

// Replaces a file whole or not at all: the bytes go to a new temporary file in the same folder, which
// Commit renames over the real name. Until then readers see the old file (or none); a write that fails,
// or an AtomicFile destroyed without Commit, removes the temporary file and leaves the real name as it
// was. A rename replaces a link at the real name itself, never the file it points to.
//
//   AtomicFile f;
//   if (!f.Open(path, &why) || !f.Write(bytes.data(), bytes.size(), &why) || !f.Commit(&why)) ...
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside `path`. The folder must exist. False (with the reason) when
    // the file cannot be created.
    bool Open(const std::string& path, std::string* error);
    bool Write(const void* data, size_t size, std::string* error);
    // Closes the temporary file and renames it to the real name.
    bool Commit(std::string* error);
    // Removes the temporary file; the real name is left alone.
    void Discard();

    const std::string& path() const { return m_path; }

    // Writes `bytes` to `path` this way.
    static bool WriteAll(const std::string& path, std::string_view bytes, std::string* error);

private:
    bool Flush(std::string* error);

    std::string m_path, m_temp;
    int m_fd = -1;
    std::vector<char> m_buffer;
};

}  // namespace gh
