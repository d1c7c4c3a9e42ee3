#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gh {

// The hot update's view of the md5 file list "md5files.txt": the version-number rule, the local list
// of the download folder and its comparison with the update server's list. The update view holds one
// and drives it; nothing here is published to the scripts.
//
// List format (UTF-8, lines separated by "\n"):
//   line 1            the version text of the app that wrote it ("1.23"; a number, not a version number)
//   further lines     md5 + " " + path, the path relative to the download folder with "/" between folders
// A line that is empty or does not split at " " into exactly two fields is no entry (line 1 included).
// md5 texts are opaque and compared exactly; nothing here computes a digest.
class Md5FileList {
public:
    static constexpr const char* kFileName = "md5files.txt";
    // The scratch download of the update, beside the list.
    static constexpr const char* kTmpFileName = "tmp.zip";

    // The version number of a decimal version text: the text read as a single-precision number v
    // (surrounding white space allowed), then (v + 0.00001) × 100 in single precision, truncated toward
    // zero. "1.23" gives 123, "1.234" gives 123, "2" gives 200. A product beyond the 32-bit range
    // (infinity included) gives the smallest 32-bit integer. A text that is no number throws
    // gh::FormatError.
    static int32_t VersionNumber(std::string_view text);

    // For the app of version text `appVersion` (Application::version()) and the download folder
    // (ending in "/"). Throws gh::FormatError when the app's version text does not parse.
    Md5FileList(std::string appVersion, const std::string& downloadFolder);

    const std::string& AppVersion() const { return m_appVersion; }

    // The whole local list file, or nullopt when it does not exist. Throws gh::IoError when it cannot
    // be read.
    std::optional<std::string> ReadLocalMd5Txt() const;
    // Adds every entry of the given lines to m_localFiles (the path's "\r" removed; a later line for a
    // path wins). Entries are only added or overwritten.
    void SetLocalMd5Info(const std::vector<std::string>& lines);
    // Whether the local list text is current: not for a missing or empty list; not when its version
    // number is below the app's (the local table is then left alone). Otherwise the local table is
    // filled from the list, and it is current unless its version number is 0. `listVersion` receives
    // the list's version number when there is a list. Throws gh::FormatError when line 1 does not parse.
    bool IsLocalListCurrent(const std::optional<std::string>& text, int32_t* listVersion = nullptr);
    // Queues every server entry that differs from the local table (server-list order; a path listed
    // twice is queued twice, with the later md5 pending). Nothing is queued when the server's version
    // number (0 when its line 1 does not parse) is below the app's. Entries with an empty path are
    // skipped; so are, with a warning, paths that would leave the download folder (absolute, a ".."
    // part, a drive prefix), paths with a backslash, and the update's own files "md5files.txt" and
    // "tmp.zip". Returns the number of queued paths.
    size_t CheckFilesNeedUpdate(std::string serverText);
    // Takes the next queued path; nullopt when the queue is empty. The local table is left alone until
    // the file is installed (MarkUpdated).
    std::optional<std::string> TakeNextFile();
    // Records the pending md5 of an installed path in the local table (the list on disk follows with
    // SaveLocalMd5File).
    void MarkUpdated(const std::string& path);
    // The server md5 queued for `path` ("" when none).
    std::string PendingMd5(const std::string& path) const;
    // Whether the digest of an installed file (32 lower-case hexadecimal digits) is the one the list
    // gives: without letter case when the listed md5 is 32 hexadecimal digits, exactly otherwise.
    static bool MatchesDigest(std::string_view listed, std::string_view actual);
    // Writes the app's version text and every local entry to the list file (the whole file replaced).
    // A failure is logged, as every write of GameUtils::SaveFileText is.
    void SaveLocalMd5File() const;
    // The text SaveLocalMd5File writes.
    std::string LocalMd5Text() const;

    // Lines of a text split at "\n" (an empty text is one empty line).
    static std::vector<std::string> SplitLines(std::string_view text);

    // Download folder + "md5files.txt".
    std::string m_md5InfoDir;
    // The app's version number.
    int32_t m_clientVer = 0;
    // path -> md5 of the local list as held in memory.
    std::map<std::string, std::string> m_localFiles;
    // path -> server md5 of every queued path.
    std::map<std::string, std::string> m_UpdateFileMd5;
    // Paths to download, in server-list order.
    std::deque<std::string> m_filesNeedUpdate;

private:
    std::string m_appVersion;
};

}  // namespace gh
