#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace gh::detail {

// Reads every file of a zip held in memory, or nothing: an archive is loaded whole or refused.
class ZipReader {
public:
    struct Limits {
        size_t maxEntryBytes;
        size_t maxTotalBytes;
    };

    // Entry name -> decompressed bytes. False (with `error`) for bytes that are no readable zip, a
    // damaged or encrypted entry, an entry name that leaves the archive or appears twice, an entry that
    // is neither a file nor a folder, or more decompressed bytes than `limits` allow.
    static bool ReadAll(std::string_view zip, const Limits& limits,
                        std::unordered_map<std::string, std::string>& entries, std::string* error);
};

}  // namespace gh::detail
