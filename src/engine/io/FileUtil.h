#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace gh {

// Small file helpers shared by the engine's loaders.
class FileUtil {
public:
    static std::optional<std::string> ReadAll(const std::string& path);
    // Creates the missing folders, then writes the file whole through AtomicFile: a reader never sees
    // half a file.
    static bool WriteAll(const std::string& path, std::string_view bytes);
    static bool Exists(const std::string& path);
    // A relative path that stays inside its folder: not absolute, no "..", no empty name, no NUL.
    static bool IsSafeRelativePath(std::string_view path);
};

}  // namespace gh
