#pragma once
#include <cstdint>
#include <functional>
#include <istream>
#include <string>

#include "engine/io/ZipEntryReader.h"

namespace gh {

// Extracts a zip archive, read entry by entry in stored order, below a folder, by rules that keep every
// write inside it:
// - "\" in entry names counts as "/";
// - an entry with an empty name, an absolute name, a drive prefix ("C:") or a ".." part is skipped;
// - no link is ever created: link and device entries are skipped, and so is an entry whose path runs
//   through a link that is already in the folder; a file is written beside its name and renamed over
//   it, so a link at the name is replaced, never written through;
// - declared sizes are never trusted: the bytes written for the whole archive are bounded, and an entry
//   that would pass the bound is a failed entry.
// A folder entry creates its folder. A file entry creates its folders and replaces its file whole: a
// failure while writing it (damaged data, a full disk, the bound) leaves no file of it behind, goes to
// `onFailure` and extraction goes on with the next entry. A header that cannot be read (a damaged or
// cut archive), data that is no zip archive and a folder that cannot be created end the extraction with
// IoError; what was extracted before stays.
class ZipExtractor {
public:
    static constexpr int64_t kDefaultMaxTotalBytes = int64_t{2} << 30;
    // Entry data is copied through a buffer of this size.
    static constexpr size_t kCopyBufferSize = 1024;

    struct Options {
        int64_t maxTotalBytes = kDefaultMaxTotalBytes;
        // When set, only entries whose name (after the rules above) it accepts are extracted; the others
        // are passed over without a word.
        std::function<bool(const std::string& name)> accept;
    };
    struct Result {
        int files = 0;    // file entries written
        int folders = 0;  // folder entries
        int skipped = 0;  // entries refused by the rules above
        int failed = 0;   // file entries that could not be written
    };
    // The failure of one file entry in its full text form ("IoError: cannot write a/b.txt: ...").
    using OnFailure = std::function<void(const std::string& failure)>;

    // Extracts the archive read from `in`, from its position on, below `folder` ("/" between folders;
    // created when missing). A stream that can seek is read twice: first the archive's directory, for
    // the entries it records as links or devices (the forward reader that extracts cannot tell those
    // from files), then entry by entry. A stream that cannot seek, or whose directory is damaged or cut
    // off, is only read forward.
    static Result Extract(std::istream& in, const std::string& folder, const OnFailure& onFailure,
                          const Options& options);
    static Result Extract(std::istream& in, const std::string& folder, const OnFailure& onFailure) {
        return Extract(in, folder, onFailure, Options{});
    }

    // The entry name with "\" read as "/", or "" when the entry may not be written (absolute, a drive
    // prefix, a ".." part, a NUL).
    static std::string SafeEntryName(const std::string& name);
};

}  // namespace gh
