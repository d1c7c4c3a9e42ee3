#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/io/Ed25519.h"

namespace gh {

// The two pieces of a release's content (docs/update.md):
// - the built-in "Res.zip": every file of a folder, and last the md5 file list of them all;
// - an update tree for the update server: "md5files.txt" listing every file of a folder with its md5,
//   and for each file a zip holding it under its own name at "StreamingAssets/" + its path with the
//   extension replaced by "zip"; with a key, "md5files.txt.sig", the list's Ed25519 signature.
// Files are taken in path order; a folder's own "md5files.txt" and "tmp.zip" at its top are the
// update's files and are left out. A path the list cannot carry (a space, a backslash, a link) is an
// error.
class ReleasePacker {
public:
    using Files = std::vector<std::pair<std::string, std::string>>;  // relative path, absolute path

    // The files below `folder`; none (with `error`) when one cannot be listed.
    static std::optional<Files> List(const std::string& folder, std::string* error);
    // The md5 file list text: `version`, then "md5 path" per file.
    static std::optional<std::string> Md5List(const Files& files, const std::string& version,
                                              std::string* error);

    // The Res.zip bytes of `folder`.
    static std::optional<std::string> BuildResZip(const std::string& folder, const std::string& version,
                                                  std::string* error);
    // Writes the update tree of `folder` into `out` (created when missing), signed when `key` is given.
    static bool BuildUpdateTree(const std::string& folder, const std::string& version, const std::string& out,
                                const Ed25519::PrivateKey* key, std::string* error);
};

}  // namespace gh
