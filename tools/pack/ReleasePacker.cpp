/*
 * Turns a folder into the content of a release, as one zip in memory or as a tree of single-file
 * zips on disk. Both builders start alike: List collects and vets the paths, Md5List hashes the
 * files, and only then is each file read again for packing, so the folder must not change in
 * between. Failure reasons go to the caller's `error` string, which may be null.
 */
#include "ReleasePacker.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "ZipWriter.h"
#include "engine/io/FileUtil.h"
#include "update/Md5FileList.h"
#include "update/UICheckUpdate.h"
#include "util/GameUtils.h"

namespace gh {

namespace fs = std::filesystem;

namespace {

// Returns false so that bool functions can return the call itself; those that return an optional
// call it and then return nullopt.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// "ui/icon.png" gives "icon.png", and a name without a slash comes back whole. Looking for "/" is
// enough, as List returns generic paths and refuses backslashes.
std::string FileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<ReleasePacker::Files> ReleasePacker::List(const std::string& folder, std::string* error) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Fail(error, "not a folder: " + folder);
        return std::nullopt;
    }
    Files files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), folder, ec).generic_string();
        // Tested before is_regular_file, which follows links and would let a linked file through.
        if (it->is_symlink()) {
            Fail(error, "a link cannot be packed: " + rel);
            return std::nullopt;
        }
        if (!it->is_regular_file()) continue;
        // The whole relative path is compared, so a file of the same name in a subfolder is still
        // packed.
        if (rel == Md5FileList::kFileName || rel == Md5FileList::kTmpFileName) continue;
        // Md5List puts a space between md5 and path, so a path with a space of its own would make
        // the line ambiguous.
        if (rel.find_first_of(" \\") != std::string::npos || !FileUtil::IsSafeRelativePath(rel)) {
            Fail(error, "an md5 file list cannot carry the path: " + rel);
            return std::nullopt;
        }
        files.emplace_back(rel, it->path().string());
    }
    if (ec) {
        Fail(error, "cannot list " + folder + ": " + ec.message());
        return std::nullopt;
    }
    // Directory order is unspecified; sorting the pairs by relative path gives the list and the
    // zip one fixed order.
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<std::string> ReleasePacker::Md5List(const Files& files, const std::string& version,
                                                  std::string* error) {
    try {
        // Called for its exception alone: a bad version is refused before any file is hashed.
        Md5FileList::VersionNumber(version);
    } catch (const std::exception& e) {
        Fail(error, e.what());
        return std::nullopt;
    }
    std::string text = version + "\n";
    try {
        for (const auto& [rel, path] : files) text += GameUtils::MD5file(path) + " " + rel + "\n";
    } catch (const std::exception& e) {
        Fail(error, e.what());
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> ReleasePacker::BuildResZip(const std::string& folder, const std::string& version,
                                                      std::string* error) {
    std::optional<Files> files = List(folder, error);
    if (!files) return std::nullopt;
    std::optional<std::string> list = Md5List(*files, version, error);
    if (!list) return std::nullopt;
    ZipWriter zip;
    for (const auto& [rel, path] : *files) {
        std::optional<std::string> bytes = FileUtil::ReadAll(path);
        if (!bytes || !zip.Add(rel, *bytes)) {
            Fail(error, "cannot pack " + rel);
            return std::nullopt;
        }
    }
    // The list last: an app cut short while unpacking finds no list that vouches for missing files.
    if (!zip.Add(Md5FileList::kFileName, *list)) {
        Fail(error, "cannot pack the md5 file list");
        return std::nullopt;
    }
    std::string bytes = zip.Finish();
    // Even a zip without entries has an end record, so empty bytes can only mean failure.
    if (bytes.empty()) Fail(error, "cannot write the zip");
    return bytes.empty() ? std::nullopt : std::optional<std::string>(std::move(bytes));
}

bool ReleasePacker::BuildUpdateTree(const std::string& folder, const std::string& version,
                                    const std::string& out, const Ed25519::PrivateKey* key,
                                    std::string* error) {
    std::optional<Files> files = List(folder, error);
    if (!files) return false;
    std::optional<std::string> list = Md5List(*files, version, error);
    if (!list) return false;
    const std::string root = out.empty() || out.back() == '/' ? out : out + "/";
    // Two files whose names differ only in their extension would share one zip.
    std::set<std::string> zips;
    // ZipPath turns "ui/icon.png" and "ui/icon.jpg" both into "StreamingAssets/ui/icon.zip". All
    // paths are tested before the first write, so a clash leaves `out` untouched.
    for (const auto& [rel, path] : *files)
        if (!zips.insert(UICheckUpdate::ZipPath(rel)).second)
            return Fail(error,
                        "two files share the zip " + UICheckUpdate::ZipPath(rel) + ": one of them is " + rel);
    for (const auto& [rel, path] : *files) {
        std::optional<std::string> bytes = FileUtil::ReadAll(path);
        if (!bytes) return Fail(error, "cannot read " + path);
        ZipWriter zip;
        // The result of Add needs no test here, since Finish returns an empty string after a
        // failure.
        zip.Add(FileName(rel), *bytes);
        std::string zipped = zip.Finish();
        const std::string target = root + UICheckUpdate::ZipPath(rel);
        if (zipped.empty() || !FileUtil::WriteAll(target, zipped))
            return Fail(error, "cannot write " + target);
    }
    if (key) {
        // Signs the exact text written at the end, so `list` must not change after this. The
        // signature is written before the list, so a new list does not appear ahead of its
        // signature.
        std::string signature = Ed25519::Sign(*key, *list);
        if (signature.empty()) return Fail(error, "cannot sign the md5 file list");
        const std::string sig = root + Md5FileList::kFileName + UICheckUpdate::kSignatureSuffix;
        if (!FileUtil::WriteAll(sig, signature)) return Fail(error, "cannot write " + sig);
    }
    // The list last: a server that serves the tree while it is written never lists a missing zip.
    if (!FileUtil::WriteAll(root + Md5FileList::kFileName, *list))
        return Fail(error, "cannot write " + root + Md5FileList::kFileName);
    return true;
}

}  // namespace gh
