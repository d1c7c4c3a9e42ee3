#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gh::test {

// The include matrix CMake writes at the end of its configure step (cmake/Layout.cmake):
//   root <dir>                      a folder quoted includes are looked up in, after the file's own
//   folder <dir>: <dir> <dir> ...   the folders the files of <dir> may include
// A folder owns its files and its subfolders, unless declared folders lie below it (src/ holds the
// system's registration list beside the folders of the layers and subsystems): then it owns only the
// files directly in it.
class IncludeMatrix {
public:
    struct Violation {
        std::string file;  // relative to the checked root
        int line = 0;
        std::string include;
        std::string why;
    };

    static std::optional<IncludeMatrix> Parse(std::string_view text, std::string* error);

    // Checks every `#include "..."` of the C++ files below the top folders of the declared ones
    // (src, app, tools) of the tree at `root`.
    std::vector<Violation> Check(const std::filesystem::path& root) const;

    // The declared folder owning `path` (relative to the root), or empty when none does.
    std::string OwnerOf(const std::string& path) const;
    // The folders the files of `folder` may include; null for an undeclared folder.
    const std::set<std::string>* Allowed(const std::string& folder) const;
    std::vector<std::string> Folders() const;

    static std::string Describe(const Violation& v);

private:
    void CheckFile(const std::filesystem::path& root, const std::string& rel,
                   std::vector<Violation>& out) const;

    std::vector<std::string> m_roots;
    std::map<std::string, std::set<std::string>> m_allowed;
};

}  // namespace gh::test
