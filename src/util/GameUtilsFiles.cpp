// Files, folders, zip archives and MD5 of GameUtils.
#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <streambuf>

#include "engine/io/Errors.h"
#include "engine/io/FileUtil.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/TextCodec.h"
#include "engine/io/ZipEntryReader.h"
#include "engine/log/Log.h"
#include "util/GameUtils.h"

namespace gh {

namespace fs = std::filesystem;

namespace {

// The extraction copies entry data through a buffer of this size.
constexpr size_t kCopyBuffer = 1024;

std::string Reason(int err) {
    return std::strerror(err);
}

[[noreturn]] void Fail(const char* member, const std::string& path, const std::string& why) {
    throw IoError(std::string("GameUtils.") + member + ": " + path + ": " + why);
}

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    // Closes now and reports a failure of the close itself (a write the system had still to finish).
    int Close() {
        int r = ::close(fd);
        fd = -1;
        return r;
    }
};

bool WriteFully(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The bytes written to a file: "" on success, else the reason.
std::string WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    Fd f(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (f.fd < 0) return Reason(errno);
    if (!WriteFully(f.fd, data, size)) return Reason(errno);
    if (f.Close() != 0) return Reason(errno);
    return {};
}

// What is at a path, without following a final symbolic link; kind "none" when nothing is there.
fs::file_status StatusOf(const std::string& path, const char* member) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(path, ec);
    if (ec && st.type() != fs::file_type::not_found) Fail(member, path, ec.message());
    return st;
}

// Reads a whole file for LoadFileText and LoadFileBytes: nullopt when nothing is there.
template <class Bytes>
std::optional<Bytes> ReadWhole(const std::string& path, const char* member) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return std::nullopt;
    if (ec) Fail(member, path, ec.message());
    if (fs::is_directory(st)) Fail(member, path, "is a folder");
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) Fail(member, path, Reason(errno));
    Bytes out;
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(member, path, Reason(errno));
        }
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// ---- zip extraction

// A read-only stream buffer over bytes the caller keeps alive.
class BytesBuf : public std::streambuf {
public:
    BytesBuf(const uint8_t* data, size_t size) {
        char* p = const_cast<char*>(reinterpret_cast<const char*>(data));
        setg(p, p, p + size);
    }
};

// The scripts' byte stream read from its position on.
class MemoryStreamBuf : public std::streambuf {
public:
    explicit MemoryStreamBuf(MemoryStream* s) : m_stream(s) {}
    ~MemoryStreamBuf() override { m_stream->Close(); }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        int n = m_stream->Read(reinterpret_cast<uint8_t*>(m_buf), sizeof m_buf);
        if (n <= 0) return traits_type::eof();
        setg(m_buf, m_buf, m_buf + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    MemoryStream* m_stream;
    char m_buf[16 * 1024];
};

// An input stream that owns its buffer.
template <class Buf>
class OwningIstream : public std::istream {
public:
    template <class... A>
    explicit OwningIstream(A&&... a) : std::istream(nullptr), m_buf(std::forward<A>(a)...) {
        rdbuf(&m_buf);
    }

private:
    Buf m_buf;
};

// Whether any folder between `root` (excluded) and `path` (excluded) is a symbolic link: writing
// through one could land outside the folder.
bool RunsThroughLink(const std::string& root, const std::string& relative) {
    size_t pos = 0;
    while ((pos = relative.find('/', pos)) != std::string::npos) {
        std::string dir = root + relative.substr(0, pos);
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(dir, ec))) return true;
        ++pos;
    }
    return false;
}

// Writes one file entry; "" on success, else the failure in its full text form.
std::string ExtractFile(ZipEntryReader& reader, const std::string& target, const std::string& name) {
    std::string parent = target.substr(0, target.rfind('/') + 1);
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return "IoError: cannot create the folder " + parent + ": " + ec.message();
    // O_NOFOLLOW: an existing link at the target is never written through.
    Fd f(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (f.fd < 0) return "IoError: cannot create " + target + ": " + Reason(errno);
    uint8_t buf[kCopyBuffer];
    for (;;) {
        std::string why;
        std::ptrdiff_t n = reader.Read(buf, sizeof buf, &why);
        if (n < 0) return "IoError: damaged data in entry " + name + ": " + why;
        if (n == 0) break;
        if (!WriteFully(f.fd, buf, static_cast<size_t>(n)))
            return "IoError: cannot write " + target + ": " + Reason(errno);
    }
    if (f.Close() != 0) return "IoError: cannot write " + target + ": " + Reason(errno);
    return {};
}

void SkipEntry(const std::string& name, const char* why) {
    Log::Warning("UnzipOneFile: entry skipped, " + std::string(why) + ": " + name);
}

}  // namespace

void GameUtils::SaveFileText(const std::string& filepath, std::optional<std::string_view> data) {
    if (!data) return;
    // Texts are UTF-8 already: their bytes are written as they are, as SaveFileBytes writes them.
    std::string why = WriteFile(filepath, reinterpret_cast<const uint8_t*>(data->data()), data->size());
    if (!why.empty()) Log::Error("GameUtils.SaveFileBytes: cannot write " + filepath + ": " + why);
}

void GameUtils::SaveFileBytes(const std::string& filepath, const std::vector<uint8_t>* bytes) {
    if (!bytes) return;
    std::string why = WriteFile(filepath, bytes->data(), bytes->size());
    if (!why.empty()) Log::Error("GameUtils.SaveFileBytes: cannot write " + filepath + ": " + why);
}

bool GameUtils::FileExists(const std::string& filepath) {
    std::error_code ec;
    return fs::is_regular_file(filepath, ec);
}

void GameUtils::FileDelete(const std::string& filepath) {
    fs::file_status st = StatusOf(filepath, "FileDelete");
    if (st.type() == fs::file_type::not_found) return;
    if (fs::is_directory(st)) Fail("FileDelete", filepath, "is a folder");
    std::error_code ec;
    fs::remove(filepath, ec);
    if (ec) Fail("FileDelete", filepath, ec.message());
}

std::optional<std::string> GameUtils::LoadFileText(const std::string& filepath) {
    std::optional<std::string> bytes = ReadWhole<std::string>(filepath, "LoadFileText");
    if (!bytes) return std::nullopt;
    return TextCodec::DecodeText(std::move(*bytes));
}

std::optional<std::vector<uint8_t>> GameUtils::LoadFileBytes(const std::string& filepath) {
    return ReadWhole<std::vector<uint8_t>>(filepath, "LoadFileBytes");
}

void GameUtils::CreateDirectory(const std::string& path) {
    if (path.empty()) throw IoError("GameUtils.CreateDirectory: the path is empty");
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) Fail("CreateDirectory", path, ec.message());
    // An existing file of that name is no folder.
    if (!fs::is_directory(path, ec)) Fail("CreateDirectory", path, "a file is in the way");
}

void GameUtils::DeleteDirectory(const std::string& path) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return;
    if (ec) Fail("DeleteDirectory", path, ec.message());
    if (!fs::is_directory(st)) Fail("DeleteDirectory", path, "is not a folder");
    // remove_all removes links inside (and a link given as the path) without following them.
    fs::remove_all(path, ec);
    if (ec) Fail("DeleteDirectory", path, ec.message());
}

std::string GameUtils::MD5file(const std::string& file) {
    auto fail = [](const std::string& why) -> std::string { throw IoError("md5file() fail, error:" + why); };
    std::error_code ec;
    if (fs::is_directory(file, ec)) return fail(file + ": is a folder");
    Fd f(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    if (f.fd < 0) return fail(file + ": " + Reason(errno));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return fail("MD5 is not available");
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(file + ": " + Reason(errno));
        }
        if (n == 0) break;
        EVP_DigestUpdate(ctx.get(), buf, static_cast<size_t>(n));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return fail("MD5 failed");
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

void GameUtils::UnzipFileByPath(const std::string& _inputFile, std::string _outputPath) {
    std::error_code ec;
    if (fs::is_directory(_inputFile, ec)) Fail("UnzipFileByPath", _inputFile, "is a folder");
    errno = 0;
    auto in = std::make_unique<std::ifstream>(_inputFile, std::ios::binary);
    if (!*in) Fail("UnzipFileByPath", _inputFile, errno ? Reason(errno) : "cannot be opened");
    UnzipOneFile(std::move(in), std::move(_outputPath));
}

void GameUtils::UnzipFileByBytes(const std::vector<uint8_t>* bytes, std::string _outputPath) {
    if (!bytes) throw IoError("GameUtils.UnzipFileByBytes: the bytes are null");
    UnzipOneFile(std::make_unique<OwningIstream<BytesBuf>>(bytes->data(), bytes->size()),
                 std::move(_outputPath));
}

void GameUtils::UnzipOneFile(MemoryStream* _inputStream, std::string _outputPath) {
    // Without anything to do the stream stays the caller's (and open).
    if (!_inputStream || _outputPath.empty()) return;
    UnzipOneFile(std::make_unique<OwningIstream<MemoryStreamBuf>>(_inputStream), std::move(_outputPath));
}

void GameUtils::UnzipOneFile(std::unique_ptr<std::istream> _inputStream, std::string _outputPath) {
    for (char& c : _outputPath)
        if (c == '\\') c = '/';
    if (!_inputStream || _outputPath.empty()) return;
    std::error_code ec;
    fs::create_directories(_outputPath, ec);
    if (ec) Fail("UnzipOneFile", _outputPath, "cannot create the folder: " + ec.message());
    const std::string root = _outputPath.back() == '/' ? _outputPath : _outputPath + "/";

    std::istream& in = *_inputStream;
    ZipEntryReader reader;
    std::string why;
    bool opened = reader.Open(
        [&in](char* buffer, size_t size, std::string& error) -> std::ptrdiff_t {
            in.read(buffer, static_cast<std::streamsize>(size));
            if (in.bad()) {
                error = "the stream cannot be read";
                return -1;
            }
            return in.gcount();
        },
        &why);
    if (!opened) Fail("UnzipOneFile", _outputPath, why);

    ZipEntryReader::Entry entry;
    int extracted = 0;
    for (;;) {
        ZipEntryReader::Status status = reader.Next(entry, &why);
        if (status == ZipEntryReader::Status::End) return;
        if (status != ZipEntryReader::Status::Ok)
            Fail("UnzipOneFile", _outputPath,
                 "damaged zip archive after " + std::to_string(extracted) + " entries: " + why);
        const std::string& name = entry.name;
        if (name.empty()) continue;
        if (!FileUtil::IsSafeRelativePath(name)) {
            SkipEntry(name, "it leaves the folder");
            continue;
        }
        if (entry.kind == ZipEntryReader::Kind::Link || entry.kind == ZipEntryReader::Kind::Other) {
            SkipEntry(name,
                      entry.kind == ZipEntryReader::Kind::Link ? "a symbolic link" : "not a file or folder");
            continue;
        }
        if (RunsThroughLink(root, name)) {
            SkipEntry(name, "its path runs through a symbolic link");
            continue;
        }
        ++extracted;
        const std::string target = root + name;
        if (entry.kind == ZipEntryReader::Kind::Directory) {
            fs::create_directories(target, ec);
            if (ec || !fs::is_directory(target, ec))
                Fail("UnzipOneFile", target,
                     "cannot create the folder: " + (ec ? ec.message() : "a file is in the way"));
            continue;
        }
        std::string failure = ExtractFile(reader, target, name);
        if (!failure.empty()) Log::Error("解压错误: " + failure);
    }
}

}  // namespace gh
