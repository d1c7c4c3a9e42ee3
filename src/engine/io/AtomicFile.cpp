#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace gh {

namespace {

void SetError(std::string* error, const std::string& why) {
    if (error) *error = why;
}

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Open(const std::string& path, std::string* error) {
    Discard();
    m_path = path;
    // A dot file of the same name: one folder (so the rename never crosses devices), and no name a
    // reader looks for.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string pattern = folder + "." + name + ".part-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    m_fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (m_fd < 0) {
        SetError(error, std::strerror(errno));
        return false;
    }
    m_temp = buffer.data();
    // mkostemp makes files only the owner may read; a replaced file reads like any other.
    ::fchmod(m_fd, 0644);
    return true;
}

bool AtomicFile::Write(const void* data, size_t size, std::string* error) {
    if (m_fd < 0) {
        SetError(error, "the file is not open");
        return false;
    }
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, std::strerror(errno));
            Discard();
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFile::Commit(std::string* error) {
    if (m_fd < 0) {
        SetError(error, "the file is not open");
        return false;
    }
    // A failing close is a write the system could not finish.
    int closed = ::close(m_fd);
    m_fd = -1;
    if (closed != 0 || std::rename(m_temp.c_str(), m_path.c_str()) != 0) {
        SetError(error, std::strerror(errno));
        Discard();
        return false;
    }
    m_temp.clear();
    return true;
}

void AtomicFile::Discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
}

bool AtomicFile::WriteAll(const std::string& path, std::string_view bytes, std::string* error) {
    AtomicFile f;
    return f.Open(path, error) && f.Write(bytes.data(), bytes.size(), error) && f.Commit(error);
}

}  // namespace gh
