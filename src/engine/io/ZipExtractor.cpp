/*
 * Unpacks a zip stream into a folder, in two passes over the same stream. SpecialEntries first
 * collects the names recorded as links or devices and puts the stream back; Extract then reads
 * forward from there, filters each entry and writes files through WriteEntry. One byte budget runs
 * down across all files. A damaged archive or a folder that cannot be made ends the run with
 * IoError, while a file that fails is counted, reported to the callback and followed by the next
 * entry.
 */
#include "engine/io/ZipExtractor.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

#include "engine/io/AtomicFile.h"
#include "engine/io/Errors.h"
#include "engine/io/FileUtil.h"
#include "engine/io/detail/ZipDirectory.h"
#include "engine/log/Log.h"

namespace gh {

namespace fs = std::filesystem;

namespace {

// Whether any folder between `root` (excluded) and the last part of `relative` is a link: writing
// through one could land outside the folder.
bool RunsThroughLink(const std::string& root, const std::string& relative) {
    // For root "/out/" and relative "a/b/c.txt" this tests "/out/a" and "/out/a/b", but not the
    // file itself. A name ending in "/" has its last part tested too.
    size_t pos = 0;
    while ((pos = relative.find('/', pos)) != std::string::npos) {
        std::error_code ec;
        // A folder that does not exist yet is simply not a link; the error code keeps the call
        // from throwing.
        if (fs::is_symlink(fs::symlink_status(root + relative.substr(0, pos), ec))) return true;
        ++pos;
    }
    return false;
}

void Skip(ZipExtractor::Result& result, const std::string& name, const char* why) {
    ++result.skipped;
    Log::Warning("zip entry skipped, " + std::string(why) + ": " + name);
}

// Writes one file entry; "" on success, else the failure in its full text form. Nothing of the entry
// stays behind a failure.
std::string WriteEntry(ZipEntryReader& reader, const std::string& target, const std::string& name,
                       int64_t& budget, int64_t maxTotal) {
    // The target begins with a root ending in "/", so a slash is always found: "/out/a/b.txt"
    // gives "/out/a/".
    const std::string parent = target.substr(0, target.rfind('/') + 1);
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return "IoError: cannot create the folder " + parent + ": " + ec.message();
    // Each early return below destroys this object uncommitted, which removes the temporary file
    // and leaves an older file at the target as it was.
    AtomicFile file;
    std::string why;
    if (!file.Open(target, &why)) return "IoError: cannot create " + target + ": " + why;
    char buffer[ZipExtractor::kCopyBufferSize];
    for (;;) {
        std::ptrdiff_t n = reader.Read(buffer, sizeof buffer, &why);
        if (n < 0) return "IoError: damaged data in entry " + name + ": " + why;
        if (n == 0) break;
        // Counts the unpacked bytes, not the size the entry declares, and tests before writing.
        // With 1500 bytes left and pieces of 1024, the first leaves 476 and the second is refused.
        // Bytes of a failed entry are not given back, so later entries share those 476.
        if (n > budget)
            return "IoError: entry " + name + " expands past the limit of " + std::to_string(maxTotal) +
                   " bytes for the archive";
        budget -= n;
        if (!file.Write(buffer, static_cast<size_t>(n), &why))
            return "IoError: cannot write " + target + ": " + why;
    }
    if (!file.Commit(&why)) return "IoError: cannot write " + target + ": " + why;
    return {};
}

// The stream is captured by reference and must outlive the reader that holds this source.
ZipEntryReader::Source ReadFrom(std::istream& in) {
    return [&in](char* buffer, size_t size, std::string& error) -> std::ptrdiff_t {
        in.read(buffer, static_cast<std::streamsize>(size));
        // A short read at the end sets eofbit and failbit but not badbit, so the last bytes still
        // count through gcount. The next call then reads nothing and returns 0, the end of the
        // source.
        if (in.bad()) {
            error = "the stream cannot be read";
            return -1;
        }
        return in.gcount();
    };
}

// The names the archive's directory records as links or devices. Empty when the stream cannot seek or
// the directory cannot be read; the stream is back at its position afterwards either way. A plain
// directory is read directly; any other (ZIP64, a very large one) through the archive reader.
std::set<std::string> SpecialEntries(std::istream& in) {
    // The archive need not begin at the start of the stream, so offsets below count from here: a
    // start of 100 and an end of 1100 give a length of 1000.
    const std::istream::pos_type start = in.tellg();
    if (start == std::istream::pos_type(-1)) return {};
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    if (end == std::istream::pos_type(-1) || !in) {
        in.clear();
        in.seekg(start);
        return {};
    }
    const int64_t length = static_cast<int64_t>(end - start);
    std::optional<std::set<std::string>> names = detail::SpecialEntryNames(in, start, length);
    if (!names) {
        names.emplace();
        in.clear();
        in.seekg(start);
        ZipEntryReader reader;
        auto seek = [&in, start, length](int64_t offset, int whence) -> int64_t {
            // A read that reached the end leaves failbit set, and with it tellg would return -1
            // and seekg would do nothing.
            in.clear();
            int64_t from = whence == SEEK_SET   ? 0
                           : whence == SEEK_END ? length
                                                : static_cast<int64_t>(in.tellg() - start);
            int64_t at = from + offset;
            // Landing exactly on the end is allowed. With start 100 and length 1000, SEEK_END with
            // -20 gives 980, stream position 1080.
            if (at < 0 || at > length) return -1;
            in.seekg(start + static_cast<std::streamoff>(at));
            return in ? at : -1;
        };
        if (reader.OpenSeekable(ReadFrom(in), seek, nullptr)) {
            ZipEntryReader::Entry entry;
            // Stops at the end or at the first unreadable header; names found by then are kept.
            while (reader.Next(entry, nullptr) == ZipEntryReader::Status::Ok)
                if (entry.kind == ZipEntryReader::Kind::Link || entry.kind == ZipEntryReader::Kind::Other)
                    names->insert(entry.name);
        }
    }
    // The flags are cleared before seeking, as seekg has no effect on a failed stream. Extract
    // relies on this position for its own pass.
    in.clear();
    in.seekg(start);
    return *names;
}

}  // namespace

std::string ZipExtractor::SafeEntryName(const std::string& name) {
    std::string out = name;
    // Backslashes are turned before the check so that it sees them as separators: "a\b.txt"
    // becomes "a/b.txt", while "..\x" becomes "../x" and is refused with an empty result.
    for (char& c : out)
        if (c == '\\') c = '/';
    if (!FileUtil::IsSafeRelativePath(out)) return {};
    return out;
}

ZipExtractor::Result ZipExtractor::Extract(std::istream& in, const std::string& folder,
                                           const OnFailure& onFailure, const Options& options) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // An empty folder name also fails here, so the back() below has a character to look at.
    if (ec || !fs::is_directory(folder, ec))
        throw IoError("cannot create the folder " + folder + ": " +
                      (ec ? ec.message() : "a file is in the way"));
    const std::string root = folder.back() == '/' ? folder : folder + "/";

    // Must finish before the forward reader opens, since both move the same stream.
    const std::set<std::string> special = SpecialEntries(in);
    ZipEntryReader reader;
    std::string why;
    if (!reader.Open(ReadFrom(in), &why)) throw IoError("cannot read the zip archive: " + why);

    Result result;
    int64_t budget = options.maxTotalBytes;
    ZipEntryReader::Entry entry;
    for (;;) {
        ZipEntryReader::Status status = reader.Next(entry, &why);
        if (status == ZipEntryReader::Status::End) return result;
        // Files and folders already written stay on disk when this throws.
        if (status != ZipEntryReader::Status::Ok)
            throw IoError("damaged zip archive after " + std::to_string(result.files + result.folders) +
                          " entries: " + why);
        if (entry.name.empty()) continue;
        const std::string name = SafeEntryName(entry.name);
        if (name.empty()) {
            Skip(result, entry.name, "it leaves the folder");
            continue;
        }
        // Entries the caller declines are not counted as skipped and not logged.
        if (options.accept && !options.accept(name)) continue;
        // Looked up by the stored name, as SpecialEntries collects it, not by the cleaned one. If
        // a name occurs twice and one of the two is a link, both are passed over.
        if (special.count(entry.name) != 0) entry.kind = ZipEntryReader::Kind::Link;
        if (entry.kind == ZipEntryReader::Kind::Link || entry.kind == ZipEntryReader::Kind::Other) {
            Skip(result, entry.name,
                 entry.kind == ZipEntryReader::Kind::Link ? "a symbolic link" : "not a file or folder");
            continue;
        }
        // Tested for each entry just before anything is created for it, so it sees the folders as
        // they are at that moment.
        if (RunsThroughLink(root, name)) {
            Skip(result, entry.name, "its path runs through a symbolic link");
            continue;
        }
        const std::string target = root + name;
        if (entry.kind == ZipEntryReader::Kind::Directory) {
            fs::create_directories(target, ec);
            if (ec || !fs::is_directory(target, ec))
                throw IoError("cannot create the folder " + target + ": " +
                              (ec ? ec.message() : "a file is in the way"));
            ++result.folders;
            continue;
        }
        // A name ending in "/" without the folder flag names no file.
        if (name.back() == '/') {
            Skip(result, entry.name, "a file name ending in /");
            continue;
        }
        // After a failure the loop goes on, and Next skips what is left of this entry; if the
        // archive cannot be read beyond it, that call's failure ends the run.
        std::string failure = WriteEntry(reader, target, name, budget, options.maxTotalBytes);
        if (failure.empty()) {
            ++result.files;
        } else {
            ++result.failed;
            if (onFailure) onFailure(failure);
        }
    }
}

}  // namespace gh
