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

#include "engine/io/AtomicFile.h"
#include "engine/io/ByteViewStream.h"
#include "engine/io/Errors.h"
#include "engine/io/FileUtil.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/TextCodec.h"
#include "engine/io/ZipExtractor.h"
#include "engine/log/Log.h"
#include "util/GameUtils.h"

namespace gh {

namespace fs = std::filesystem;

namespace {

// strerror may reuse one static buffer, so the message is copied into a string at once. Callers
// pass errno directly, before another call can change it.
std::string Reason(int err) {
    return std::strerror(err);
}

// Builds messages such as "GameUtils.FileDelete: saves/a: is a folder". Being noreturn, it can end
// a function that returns a value, as in the catch block of UnzipOneFile, without a return after
// it.
[[noreturn]] void Fail(const char* member, const std::string& path, const std::string& why) {
    throw IoError(std::string("GameUtils.") + member + ": " + path + ": " + why);
}

// Closes a descriptor on every way out.
struct Fd {
    // A negative value means there is nothing to close, so a failed open can be wrapped first and
    // tested afterwards.
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    // A copy would close the same descriptor twice, and the second close could hit an unrelated
    // file that got the number in between.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Replaces the file whole: "" on success, else the reason. Nothing is left behind a failure.
std::string WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::string why;
    // Success is told by the returned bool alone; the callers then test the returned string for
    // emptiness.
    if (!AtomicFile::WriteAll(path, std::string_view(reinterpret_cast<const char*>(data), size), &why))
        return why;
    return {};
}

// What is at a path, without following a final symbolic link; kind "none" when nothing is there.
fs::file_status StatusOf(const std::string& path, const char* member) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(path, ec);
    // A missing path may set the error code as well, so it is let through for the caller to
    // handle. Other errors, such as a parent folder that may not be searched, throw.
    if (ec && st.type() != fs::file_type::not_found) Fail(member, path, ec.message());
    return st;
}

// Reads a whole file for LoadFileText and LoadFileBytes: nullopt when nothing is there.
template <class Bytes>
std::optional<Bytes> ReadWhole(const std::string& path, const char* member) {
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // This test comes before the one on ec, because a missing file can also set ec; swapped, it
    // would throw instead of giving nullopt. An existing empty file gives an empty value, not
    // nullopt.
    if (st.type() == fs::file_type::not_found) return std::nullopt;
    if (ec) Fail(member, path, ec.message());
    // open succeeds on a folder with O_RDONLY and only read would fail, so the folder is reported
    // here with a clearer reason.
    if (fs::is_directory(st)) Fail(member, path, "is a folder");
    // From here on a file that has vanished since the status check is an error, not nullopt.
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) Fail(member, path, Reason(errno));
    Bytes out;
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any byte came, so it is tried again.
            if (errno == EINTR) continue;
            Fail(member, path, Reason(errno));
        }
        if (n == 0) break;
        // read may return fewer bytes than asked for, so exactly n are appended; only a return of
        // 0 ends the loop.
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

// ---- zip extraction

// The scripts' byte stream read from its position on.
class MemoryStreamBuf : public std::streambuf {
public:
    explicit MemoryStreamBuf(MemoryStream* s) : m_stream(s) {}
    // Closes the stream but does not delete it: the MemoryStream object stays the caller's and
    // must outlive this buffer.
    ~MemoryStreamBuf() override { m_stream->Close(); }

protected:
    int_type underflow() override {
        // Unread bytes are still in the buffer, so the stream is not touched. Otherwise the whole
        // buffer is refilled, and a count of zero or less reads as the end.
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        int n = m_stream->Read(reinterpret_cast<uint8_t*>(m_buf), sizeof m_buf);
        if (n <= 0) return traits_type::eof();
        setg(m_buf, m_buf, m_buf + n);
        return traits_type::to_int_type(*gptr());
    }
    // Seeking lets the extraction read the archive's directory before its entries.
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        // The stream's position runs ahead of the reader by the bytes still buffered. After one
        // full read of 16384 bytes with 100 consumed, Position() is 16384, 16284 are unread, and
        // the reader is at 100.
        const int64_t current = m_stream->Position() - (egptr() - gptr());
        const int64_t base = dir == std::ios_base::beg   ? 0
                             : dir == std::ios_base::cur ? current
                                                         : m_stream->Length();
        const int64_t at = base + off;
        // The end itself is a valid target; beyond it or before 0 the seek fails and leaves the
        // position and buffer as they were.
        if (at < 0 || at > m_stream->Length()) return pos_type(off_type(-1));
        m_stream->SetPosition(at);
        // Empties the get area so that the next read calls underflow at the new position;
        // otherwise old bytes would be served. Even a plain position query, an offset of 0 from
        // the current place, drops the buffer this way.
        setg(m_buf, m_buf, m_buf);
        return pos_type(at);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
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
        // The base class is built before m_buf exists, so it starts with a null buffer, which sets
        // badbit. Setting the buffer here also clears that state, and without it every read would
        // fail.
        rdbuf(&m_buf);
    }

private:
    Buf m_buf;
};

}  // namespace

// No data means no write, while an empty text still writes an empty file. A failed write is logged
// and not thrown, so the caller does not learn of it.
void GameUtils::SaveFileText(const std::string& filepath, std::optional<std::string_view> data) {
    if (!data) return;
    // Texts are UTF-8 already: their bytes are written as they are, as SaveFileBytes writes them.
    std::string why = WriteFile(filepath, reinterpret_cast<const uint8_t*>(data->data()), data->size());
    if (!why.empty()) Log::Error("GameUtils.SaveFileBytes: cannot write " + filepath + ": " + why);
}

// A null pointer leaves the file alone; an empty vector replaces it with an empty file. The images
// saved by the screen captures end up here too.
void GameUtils::SaveFileBytes(const std::string& filepath, const std::vector<uint8_t>* bytes) {
    if (!bytes) return;
    std::string why = WriteFile(filepath, bytes->data(), bytes->size());
    if (!why.empty()) Log::Error("GameUtils.SaveFileBytes: cannot write " + filepath + ": " + why);
}

// True for a regular file or a link to one, false for a folder. An error while looking, such as a
// denied parent folder, also reads as false instead of throwing.
bool GameUtils::FileExists(const std::string& filepath) {
    std::error_code ec;
    return fs::is_regular_file(filepath, ec);
}

void GameUtils::FileDelete(const std::string& filepath) {
    // The link itself is examined, not its target: a link to a folder is no folder here and is
    // removed as a link, and a dangling link can be deleted too. A missing file is no error.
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
    // Only the text variant goes through the decoder; LoadFileBytes hands out the bytes exactly as
    // read.
    return TextCodec::DecodeText(std::move(*bytes));
}

std::optional<std::vector<uint8_t>> GameUtils::LoadFileBytes(const std::string& filepath) {
    return ReadWhole<std::vector<uint8_t>>(filepath, "LoadFileBytes");
}

void GameUtils::CreateDirectory(const std::string& path) {
    if (path.empty()) throw IoError("GameUtils.CreateDirectory: the path is empty");
    std::error_code ec;
    // Creates missing parents as well, and a folder that already exists is no error.
    fs::create_directories(path, ec);
    if (ec) Fail("CreateDirectory", path, ec.message());
    // An existing file of that name is no folder.
    if (!fs::is_directory(path, ec)) Fail("CreateDirectory", path, "a file is in the way");
}

void GameUtils::DeleteDirectory(const std::string& path) {
    std::error_code ec;
    // This follows links, unlike FileDelete: a link to a folder passes the folder test below, and
    // a link whose target is missing counts as nothing there.
    fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return;
    if (ec) Fail("DeleteDirectory", path, ec.message());
    if (!fs::is_directory(st)) Fail("DeleteDirectory", path, "is not a folder");
    // remove_all removes links inside (and a link given as the path) without following them.
    fs::remove_all(path, ec);
    if (ec) Fail("DeleteDirectory", path, ec.message());
}

std::string GameUtils::MD5file(const std::string& file) {
    // Declared to return a string, although it only throws, so that each error can be written as a
    // return statement. A missing file ends here as well, unlike in the load methods, which give
    // nullopt.
    auto fail = [](const std::string& why) -> std::string { throw IoError("md5file() fail, error:" + why); };
    std::error_code ec;
    if (fs::is_directory(file, ec)) return fail(file + ": is a folder");
    Fd f(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (f.fd < 0) return fail(file + ": " + Reason(errno));
    // The unique_ptr frees the digest context on the throwing paths too.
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
        // High half first, then low: the byte 0xAF gives "af". The 16 bytes of an MD5 become 32
        // lowercase characters.
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

void GameUtils::UnzipFileByPath(const std::string& _inputFile, std::string _outputPath) {
    std::error_code ec;
    if (fs::is_directory(_inputFile, ec)) Fail("UnzipFileByPath", _inputFile, "is a folder");
    // The stream does not promise to set errno when opening fails, so an older value is cleared
    // first; otherwise it could be reported as the reason.
    errno = 0;
    auto in = std::make_unique<std::ifstream>(_inputFile, std::ios::binary);
    if (!*in) Fail("UnzipFileByPath", _inputFile, errno ? Reason(errno) : "cannot be opened");
    UnzipOneFile(std::move(in), std::move(_outputPath));
}

// Null bytes throw, whereas an empty output path makes the call do nothing, as the shared
// UnzipOneFile returns early.
void GameUtils::UnzipFileByBytes(const std::vector<uint8_t>* bytes, std::string _outputPath) {
    if (!bytes) throw IoError("GameUtils.UnzipFileByBytes: the bytes are null");
    UnzipOneFile(std::make_unique<ByteViewStream>(bytes->data(), bytes->size()), std::move(_outputPath));
}

void GameUtils::UnzipOneFile(MemoryStream* _inputStream, std::string _outputPath) {
    // Without anything to do the stream stays the caller's (and open).
    if (!_inputStream || _outputPath.empty()) return;
    // The wrapper is destroyed with the call, which closes the caller's stream even when the
    // extraction throws.
    UnzipOneFile(std::make_unique<OwningIstream<MemoryStreamBuf>>(_inputStream), std::move(_outputPath));
}

ZipExtractor::Result GameUtils::UnzipOneFile(std::unique_ptr<std::istream> _inputStream,
                                             std::string _outputPath,
                                             std::function<bool(const std::string&)> accept) {
    for (char& c : _outputPath)
        if (c == '\\') c = '/';
    if (!_inputStream || _outputPath.empty()) return {};
    ZipExtractor::Options options;
    options.accept = std::move(accept);
    auto logFailure = [](const std::string& failure) { Log::Error("解压错误: " + failure); };
    // An IoError is thrown again with the method and output path in front; other exception types
    // pass through unchanged. Failures handed to logFailure are only logged.
    try {
        return ZipExtractor::Extract(*_inputStream, _outputPath, logFailure, options);
    } catch (const IoError& e) {
        Fail("UnzipOneFile", _outputPath, e.what());
    }
}

}  // namespace gh
