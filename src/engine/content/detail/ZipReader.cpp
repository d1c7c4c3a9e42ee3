/*
 * Unpacks a zip from memory into a map from entry name to bytes, in one pass over ZipEntryReader.
 * The outer loop takes one entry at a time and checks its header fields, the inner loop places the
 * entry's blocks by offset. Both size limits are tested against the bytes that really arrive,
 * before the buffer grows for them. Any failure goes through `fail`, which empties the map, so a
 * caller never sees part of an archive.
 */
#include "engine/content/detail/ZipReader.h"

#include <algorithm>
#include <cstdint>

#include "engine/io/FileUtil.h"
#include "engine/io/ZipEntryReader.h"

namespace gh::detail {

namespace {

// Sizes a zip declares are a hint only: never reserve more than this up front.
constexpr size_t kMaxReserve = 16u << 20;

}  // namespace

bool ZipReader::ReadAll(std::string_view zip, const Limits& limits,
                        std::unordered_map<std::string, std::string>& entries, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        entries.clear();
        return false;
    };
    entries.clear();
    if (zip.empty()) return fail("empty file");
    ZipEntryReader reader;
    std::string why;
    if (!reader.OpenMemory(zip, &why)) return fail("not a zip: " + why);

    size_t total = 0;
    ZipEntryReader::Entry e;
    for (;;) {
        ZipEntryReader::Status r = reader.Next(e, &why);
        if (r == ZipEntryReader::Status::End) break;
        if (r != ZipEntryReader::Status::Ok) return fail("damaged zip: " + why);
        std::string& name = e.name;
        if (e.kind == ZipEntryReader::Kind::Directory) continue;
        if (!FileUtil::IsSafeRelativePath(name)) return fail("entry name leaves the archive: " + name);
        if (e.kind != ZipEntryReader::Kind::File) return fail("entry is not a file: " + name);
        if (e.encrypted) return fail("encrypted entry: " + name);
        if (entries.count(name)) return fail("entry appears twice: " + name);

        std::string data;
        // The declared size only saves reallocations; an entry that turns out longer still grows
        // block by block up to the limits.
        if (e.size && *e.size > 0)
            data.reserve(std::min({static_cast<size_t>(*e.size), limits.maxEntryBytes, kMaxReserve}));
        for (;;) {
            const void* block = nullptr;
            size_t size = 0;
            int64_t offset = 0;
            r = reader.ReadBlock(block, size, offset, &why);
            if (r == ZipEntryReader::Status::End) break;
            if (r != ZipEntryReader::Status::Ok) return fail("damaged entry " + name + ": " + why);
            // Subtracting from the limit avoids an overflow in offset + size, and the offset test
            // before it keeps the subtraction from wrapping. With a limit of 100, a block of 20 at
            // offset 90 is refused because 20 > 10.
            if (offset < 0 || static_cast<uint64_t>(offset) > limits.maxEntryBytes ||
                size > limits.maxEntryBytes - static_cast<size_t>(offset))
                return fail("entry too large: " + name);
            size_t end = static_cast<size_t>(offset) + size;
            // Only bytes past the current end count, so a block that rewrites earlier data adds
            // nothing to the total.
            size_t growth = end > data.size() ? end - data.size() : 0;
            if (growth > limits.maxTotalBytes - (total + data.size()))
                return fail("archive too large once decompressed");
            // A gap before the block reads as zeros: with 4 bytes so far and a block at offset 10,
            // six zeros are added first.
            if (static_cast<size_t>(offset) > data.size()) data.resize(static_cast<size_t>(offset), '\0');
            if (static_cast<size_t>(offset) == data.size()) {
                data.append(static_cast<const char*>(block), size);
            } else {
                // A block that overlaps what is there (sparse data written out of order).
                if (end > data.size()) data.resize(end, '\0');
                std::copy_n(static_cast<const char*>(block), size, data.begin() + offset);
            }
        }
        total += data.size();
        // `name` refers into `e`, which the next call of Next fills again, so its text can be
        // moved out here.
        entries.emplace(std::move(name), std::move(data));
    }
    return true;
}

}  // namespace gh::detail
