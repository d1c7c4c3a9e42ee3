#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace gh {

namespace {

void SetError(std::string* error, const std::string& why) {
    if (error) *error = why;
}

// Small writes (an extraction copies 1 KiB at a time) are gathered into writes of this size.
constexpr size_t kBufferSize = size_t{64} << 10;

}  // namespace

AtomicFile::~AtomicFile() {
    Discard();
}

bool AtomicFile::Open(const std::string& path, std::string* error) {
    Discard();
    m_path = path;
    // A dot file of the same name: one folder (so the rename never crosses devices), and no name a
    // reader looks for. Made new (never an existing file or link), readable like any other file.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".part-%012llx",
                      static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
        m_temp = folder + "." + name + suffix;
        m_fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (m_fd >= 0 || errno != EEXIST) break;
    }
    if (m_fd < 0) {
        SetError(error, std::strerror(errno));
        m_temp.clear();
        return false;
    }
    m_buffer.reserve(kBufferSize);
    return true;
}

bool AtomicFile::Flush(std::string* error) {
    const char* p = m_buffer.data();
    size_t size = m_buffer.size();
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
    m_buffer.clear();
    return true;
}

bool AtomicFile::Write(const void* data, size_t size, std::string* error) {
    if (m_fd < 0) {
        SetError(error, "the file is not open");
        return false;
    }
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const size_t take = std::min(size, kBufferSize - m_buffer.size());
        m_buffer.insert(m_buffer.end(), p, p + take);
        p += take;
        size -= take;
        if (m_buffer.size() == kBufferSize && !Flush(error)) return false;
    }
    return true;
}

bool AtomicFile::Commit(std::string* error) {
    if (m_fd < 0) {
        SetError(error, "the file is not open");
        return false;
    }
    if (!Flush(error)) return false;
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
    m_buffer.clear();
}

bool AtomicFile::WriteAll(const std::string& path, std::string_view bytes, std::string* error) {
    AtomicFile f;
    if (!f.Open(path, error)) return false;
    // Whole texts go out in one write, not through the buffer.
    const char* p = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
        ssize_t n = ::write(f.m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, std::strerror(errno));
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return f.Commit(error);
}

}  // namespace gh
