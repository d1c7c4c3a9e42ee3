/*
 * Decides which files an update must fetch by comparing a local md5 list with the server's, each a
 * version line followed by lines of md5, space and path. IsLocalListCurrent loads the local
 * entries and has to come first, or every listed file counts as new. CheckFilesNeedUpdate then
 * queues the entries that are absent or differ, and TakeNextFile hands them out one at a time.
 * MarkUpdated copies a path's server md5 into the local entries, which SaveLocalMd5File writes
 * back under the app version, so a later run can skip those files.
 */
#include "update/Md5FileList.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/io/Errors.h"
#include "engine/io/FileUtil.h"
#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"
#include "util/GameUtils.h"

namespace gh {

namespace {

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

[[noreturn]] void NotANumber(std::string_view text) {
    throw FormatError("not a version number: '" + std::string(text) + "'");
}

// The text as a single-precision number, as a decimal parser gives it: an optional sign, digits with an
// optional fraction and exponent, or "inf"/"nan"; a value beyond float's range becomes infinity.
float ParseSingle(std::string_view text) {
    std::string_view t = Trim(text);
    const char* b = t.data();
    const char* e = b + t.size();
    // from_chars takes "-" but not "+".
    if (b != e && *b == '+') {
        ++b;
        if (b != e && (*b == '-' || *b == '+')) NotANumber(text);
    }
    if (b == e) NotANumber(text);
    float v = 0;
    auto r = std::from_chars(b, e, v, std::chars_format::general);
    // Applies only when the whole text was consumed: "1e39" becomes infinity and "1e-60" zero,
    // while "1e39x" falls through to the error below.
    if (r.ec == std::errc::result_out_of_range && r.ptr == e) {
        // Too large or too small for float: infinity or zero with the text's sign.
        double d = 0;
        auto rd = std::from_chars(b, e, d, std::chars_format::general);
        const bool negative = *b == '-';
        bool huge;
        if (rd.ec == std::errc()) {
            huge = std::fabs(d) > std::numeric_limits<float>::max();
        } else {
            // Beyond double too: only a negative exponent makes it tiny.
            std::string_view digits(b, static_cast<size_t>(e - b));
            size_t exp = digits.find_first_of("eE");
            huge = exp == std::string_view::npos || exp + 1 >= digits.size() || digits[exp + 1] != '-';
        }
        if (huge)
            return negative ? -std::numeric_limits<float>::infinity()
                            : std::numeric_limits<float>::infinity();
        return negative ? -0.0f : 0.0f;
    }
    if (r.ec != std::errc() || r.ptr != e) NotANumber(text);
    return v;
}

// Splits an entry line at its one space: false unless there are exactly two fields.
bool SplitEntry(std::string_view line, std::string_view& md5, std::string_view& path) {
    size_t space = line.find(' ');
    // A path containing a space is rejected with its whole line. A version line such as "1.05" has
    // no space and is passed over the same way, which lets callers loop from the first line.
    if (space == std::string_view::npos || line.find(' ', space + 1) != std::string_view::npos) return false;
    md5 = line.substr(0, space);
    path = line.substr(space + 1);
    return true;
}

// Why a server path may not be downloaded, or null when it may.
const char* Refused(std::string_view path) {
    if (path.find('\\') != std::string_view::npos) return "its path holds a backslash";
    if (!FileUtil::IsSafeRelativePath(path)) return "its path leaves the download folder";
    if (path == Md5FileList::kFileName || path == Md5FileList::kTmpFileName)
        return "the update keeps that file";
    return nullptr;
}

}  // namespace

// Gives the version in hundredths: "1.05" becomes about 105.001 and is cut to 105, and "1.057" is
// cut to 105 as well. The small addend keeps a float stored just under its hundredth from being
// truncated one too low.
int32_t Md5FileList::VersionNumber(std::string_view text) {
    const float v = ParseSingle(text);
    // Each step rounded to single precision on its own, never fused or widened.
    volatile float sum = v + 0.00001f;
    volatile float product = sum * 100.0f;
    const float p = product;
    // Both limits are exact as floats, with 2^31 itself excluded, so the cast below stays defined.
    // The negated form also catches NaN, for which the comparisons are false.
    if (!(p >= -2147483648.0f && p < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(p);
}

// VersionNumber must read appVersion before it is moved from, which depends on m_clientVer being
// declared ahead of m_appVersion. A text that is no number throws FormatError.
Md5FileList::Md5FileList(std::string appVersion, const std::string& downloadFolder)
    : m_md5InfoDir(downloadFolder + kFileName),
      m_clientVer(VersionNumber(appVersion)),
      m_appVersion(std::move(appVersion)) {}

// Returns at least one element, so callers may use lines.front() unchecked: an empty text gives
// one empty line, and "a\n" gives "a" and an empty line.
std::vector<std::string> Md5FileList::SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            return lines;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<std::string> Md5FileList::ReadLocalMd5Txt() const {
    return GameUtils::LoadFileText(m_md5InfoDir);
}

void Md5FileList::SetLocalMd5Info(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::string_view md5, path;
        if (line.empty() || !SplitEntry(line, md5, path)) continue;
        std::string key(path);
        // The local text is not stripped of '\r' beforehand as the server's is; left in the key,
        // it would keep the server's path from matching.
        key.erase(std::remove(key.begin(), key.end(), '\r'), key.end());
        m_localFiles[std::move(key)] = std::string(md5);
    }
}

bool Md5FileList::IsLocalListCurrent(const std::optional<std::string>& text, int32_t* listVersion) {
    if (!text || text->empty()) return false;
    std::vector<std::string> lines = SplitLines(*text);
    const int32_t version = VersionNumber(lines.front());
    if (listVersion) *listVersion = version;
    if (version < m_clientVer) return false;
    SetLocalMd5Info(lines);
    // Version 0 is not current, although its entries have just been loaded and still count in
    // CheckFilesNeedUpdate.
    return version != 0;
}

size_t Md5FileList::CheckFilesNeedUpdate(std::string serverText) {
    m_filesNeedUpdate.clear();
    m_UpdateFileMd5.clear();
    serverText.erase(std::remove(serverText.begin(), serverText.end(), '\r'), serverText.end());
    std::vector<std::string> lines = SplitLines(serverText);
    int32_t serverVersion = 0;
    try {
        serverVersion = VersionNumber(lines.front());
    } catch (const FormatError&) {
        // A first line that is no number counts as version 0, so nothing is queued when the
        // client's version is above 0.
        serverVersion = 0;
    }
    if (serverVersion < m_clientVer) return 0;
    for (const std::string& line : lines) {
        std::string_view md5, path;
        if (line.empty() || !SplitEntry(line, md5, path)) continue;
        auto local = m_localFiles.find(std::string(path));
        // Tested before the path is vetted, so an unchanged entry is passed over without a
        // warning. The md5 texts are compared exactly, so a difference in letter case alone queues
        // the file.
        if (local != m_localFiles.end() && local->second == md5) continue;
        if (path.empty()) continue;
        // The path names a file to delete and write below the download folder: it must stay there and
        // leave the update's own files alone.
        if (const char* why = Refused(path)) {
            Log::Warning("md5 list entry skipped, " + std::string(why) + ": " + std::string(path));
            continue;
        }
        m_filesNeedUpdate.emplace_back(path);
        m_UpdateFileMd5[std::string(path)] = std::string(md5);
    }
    return m_filesNeedUpdate.size();
}

std::optional<std::string> Md5FileList::TakeNextFile() {
    if (m_filesNeedUpdate.empty()) return std::nullopt;
    // Only the queue gives up the path; its md5 stays in m_UpdateFileMd5, where PendingMd5 and
    // MarkUpdated can still find it.
    std::string path = std::move(m_filesNeedUpdate.front());
    m_filesNeedUpdate.pop_front();
    return path;
}

void Md5FileList::MarkUpdated(const std::string& path) {
    auto pending = m_UpdateFileMd5.find(path);
    if (pending != m_UpdateFileMd5.end()) m_localFiles[path] = pending->second;
}

std::string Md5FileList::PendingMd5(const std::string& path) const {
    auto pending = m_UpdateFileMd5.find(path);
    return pending == m_UpdateFileMd5.end() ? std::string() : pending->second;
}

bool Md5FileList::MatchesDigest(std::string_view listed, std::string_view actual) {
    const bool hex = listed.size() == 32 && std::all_of(listed.begin(), listed.end(), [](char c) {
                         return std::isxdigit(static_cast<unsigned char>(c)) != 0;
                     });
    if (!hex) return listed == actual;
    return TextCodec::EqualsIgnoreCase(listed, actual);
}

std::string Md5FileList::LocalMd5Text() const {
    // Rewritten after every downloaded file: built in one buffer.
    size_t size = m_appVersion.size() + 1;
    // The 2 is for the space and the newline: version "1.05" with the entry "ab x.txt" reserves 5
    // + 9 = 14, the exact length of the text.
    for (const auto& [path, md5] : m_localFiles) size += md5.size() + path.size() + 2;
    std::string text;
    text.reserve(size);
    text.append(m_appVersion).push_back('\n');
    for (const auto& [path, md5] : m_localFiles) text.append(md5).append(" ").append(path).push_back('\n');
    return text;
}

void Md5FileList::SaveLocalMd5File() const {
    GameUtils::SaveFileText(m_md5InfoDir, LocalMd5Text());
}

}  // namespace gh
