#pragma once
#include <cstdint>
#include <istream>
#include <optional>
#include <set>
#include <string>

namespace gh::detail {

// The names that a plain zip's central directory records as links, devices or other entries that are
// neither files nor folders (Unix-made entries whose mode says so), read straight from the directory
// without an archive reader. None when the directory is not a plain one this reads whole: a ZIP64
// archive, bytes before the archive, a record that does not add up. The stream is read from `start`
// (the archive's first byte), `length` bytes long; its position is left anywhere.
std::optional<std::set<std::string>> SpecialEntryNames(std::istream& in, std::istream::pos_type start,
                                                       int64_t length);

}  // namespace gh::detail
