/*
 * Reads a text of include roots and folder edges and checks the quoted includes of a source tree
 * against it. Parse builds the matrix; Check then collects the C++ files below the top folders and
 * passes them in sorted order to CheckFile, which resolves each include on disk. OwnerOf decides
 * both ends of an include, so the including file and the header it reaches are assigned to folders
 * by the same rule. Paths are compared as text, relative to the checked root and with forward
 * slashes.
 */
#include "cmake/IncludeMatrix.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace gh::test {

namespace fs = std::filesystem;

namespace {

// Strips '\r' too, so a matrix with Windows line ends parses the same. A blank line gives an empty
// string.
std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> Words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The '/' right after the folder keeps src/ab/x.h from counting as below src/a. A folder is not
// below itself.
bool IsBelow(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

bool IsCppFile(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// "a/b/../c" -> "a/c"; empty when the path climbs out of the root.
std::string Normal(const fs::path& p) {
    std::string s = p.lexically_normal().generic_string();
    // Once the path is normalized, any ".." left over stands at its front, so looking at the start
    // is enough.
    if (s == ".." || s.rfind("../", 0) == 0) return {};
    return s;
}

}  // namespace

// The first malformed line ends the parse with nullopt and, when error is not null, a message with
// its line number. Blank and comment lines are skipped but counted.
std::optional<IncludeMatrix> IncludeMatrix::Parse(std::string_view text, std::string* error) {
    IncludeMatrix m;
    std::istringstream in{std::string(text)};
    int n = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++n;
        std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const std::string& what) {
            if (error) *error = "line " + std::to_string(n) + ": " + what;
            return std::nullopt;
        };
        if (line.rfind("root ", 0) == 0) {
            // A bare "root" never gets here: Trim has removed the space after it, so it is refused
            // as an unknown line.
            std::vector<std::string> w = Words(line.substr(5));
            if (w.size() != 1) return fail("a root names one folder");
            m.m_roots.push_back(w[0]);
        } else if (line.rfind("folder ", 0) == 0) {
            size_t colon = line.find(':');
            if (colon == std::string::npos) return fail("a folder line needs ':'");
            // The line starts with the seven characters of "folder ", so the colon is at position
            // 7 or later and the length cannot underflow.
            std::vector<std::string> name = Words(line.substr(7, colon - 7));
            if (name.size() != 1) return fail("a folder line names one folder");
            // A folder declared twice gets one merged set. It is added to its own set below, so
            // its files may include each other without the matrix saying so.
            std::set<std::string>& allowed = m.m_allowed[name[0]];
            for (std::string& w : Words(line.substr(colon + 1))) allowed.insert(std::move(w));
            allowed.insert(name[0]);
        } else {
            return fail("unknown line '" + line + "'");
        }
    }
    // Without this, Check would have no folder to visit and would report an empty matrix as a tree
    // free of violations.
    if (m.m_allowed.empty()) {
        if (error) *error = "no folder declared";
        return std::nullopt;
    }
    return m;
}

std::string IncludeMatrix::OwnerOf(const std::string& path) const {
    std::string best;
    // The longest match wins: src/engine/x/E.cpp lies below both src and src/engine and belongs to
    // the latter.
    for (const auto& [folder, allowed] : m_allowed)
        if (IsBelow(path, folder) && folder.size() > best.size()) best = folder;
    if (best.empty()) return {};
    // A folder with declared folders below it owns only its own files.
    bool parentOfFolders = std::any_of(m_allowed.begin(), m_allowed.end(),
                                       [&](const auto& entry) { return IsBelow(entry.first, best); });
    // With src and src/engine declared, src/c/C.cpp matches only src, and its further '/' shows
    // that it lies in an undeclared subfolder, so it has no owner. src/Register.h has no further
    // '/' and stays with src.
    if (parentOfFolders && path.find('/', best.size() + 1) != std::string::npos) return {};
    return best;
}

const std::set<std::string>* IncludeMatrix::Allowed(const std::string& folder) const {
    auto it = m_allowed.find(folder);
    return it == m_allowed.end() ? nullptr : &it->second;
}

std::vector<std::string> IncludeMatrix::Folders() const {
    std::vector<std::string> out;
    for (const auto& entry : m_allowed) out.push_back(entry.first);
    return out;
}

std::vector<IncludeMatrix::Violation> IncludeMatrix::Check(const fs::path& root) const {
    std::set<std::string> tops;
    // A set, so src is walked once however many folders lie below it. A name without '/' is taken
    // whole, since find then returns npos.
    for (const auto& entry : m_allowed) tops.insert(entry.first.substr(0, entry.first.find('/')));
    std::vector<std::string> files;
    for (const std::string& top : tops) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top))
            if (e.is_regular_file() && IsCppFile(e.path()))
                files.push_back(e.path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no specified order; sorting keeps reports the same from run to run.
    std::sort(files.begin(), files.end());
    std::vector<Violation> out;
    for (const std::string& rel : files) CheckFile(root, rel, out);
    return out;
}

void IncludeMatrix::CheckFile(const fs::path& root, const std::string& rel,
                              std::vector<Violation>& out) const {
    const std::string owner = OwnerOf(rel);
    if (owner.empty()) {
        out.push_back({rel, 0, "", "the file lies in no declared folder (gh_folder in CMake)"});
        return;
    }
    const std::set<std::string>& allowed = m_allowed.at(owner);
    // Anchored at the start of the line, so a commented "// #include" does not match, while spaces
    // around '#' do. Includes in angle brackets are ignored.
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::ifstream in(root / rel);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        std::smatch m;
        if (!std::regex_search(line, m, kInclude)) continue;
        const std::string inc = m[1];
        // Looked up the way the compiler does: beside the including file, then in the include roots.
        std::string target;
        std::vector<fs::path> candidates{fs::path(rel).parent_path() / inc};
        for (const std::string& r : m_roots) candidates.push_back(fs::path(r) / inc);
        for (const fs::path& c : candidates) {
            std::string normal = Normal(c);
            if (!normal.empty() && fs::is_regular_file(root / normal)) {
                target = normal;
                break;
            }
        }
        if (target.empty()) {
            out.push_back({rel, n, inc, "names no file of the tree (library headers take <...>)"});
            continue;
        }
        const std::string reached = OwnerOf(target);
        if (reached.empty()) {
            out.push_back({rel, n, inc, "reaches " + target + ", which lies in no declared folder"});
        } else if (!allowed.count(reached)) {
            std::string list;
            for (const std::string& a : allowed) list += (list.empty() ? "" : " ") + a;
            out.push_back(
                {rel, n, inc, owner + " may not include " + reached + " (it may include: " + list + ")"});
        }
    }
}

std::string IncludeMatrix::Describe(const Violation& v) {
    std::string s = v.file;
    if (v.line) s += ":" + std::to_string(v.line);
    s += ": ";
    if (!v.include.empty()) s += "#include \"" + v.include + "\": ";
    return s + v.why;
}

}  // namespace gh::test
