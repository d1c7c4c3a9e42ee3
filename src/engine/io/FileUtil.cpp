/*
 * Reads and writes whole files, tests whether a path exists and checks the form of relative paths.
 * A failed read comes back as an empty optional and a failed write as false.
 */
#include "engine/io/FileUtil.h"

#include "engine/io/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace gh {

std::optional<std::string> FileUtil::ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data;
    in.seekg(0, std::ios::end);
    // tellg gives -1 when the stream cannot tell its end, which counts as a failed read.
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    data.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(data.data(), size)) return std::nullopt;
    return data;
}

bool FileUtil::WriteAll(const std::string& path, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::path p(path);
    // A failure to create the folders stays in `ec`; the result of the write below is what the
    // caller gets.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    return AtomicFile::WriteAll(path, bytes, nullptr);
}

bool FileUtil::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool FileUtil::IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\0') != std::string_view::npos) return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        // Compares whole parts: "a/../b" is refused, while "a..b" passes.
        if (part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace gh
