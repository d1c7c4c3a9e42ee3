/*
 * Turns script names into file bytes by trying packed bundles, then built-in resources, then a
 * list of "?" patterns on disk. Read wraps the virtual ReadFile and reports which file answered,
 * passed along through m_readPath. Each loader enters a process-wide list when constructed and
 * leaves it when destroyed, so Instance gives the newest one alive. Search paths are stored as
 * patterns, which both the disk lookup and the failure text walk in order.
 */
#include "bind/LuaFileLoader.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/AssetArchive.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/io/FileUtil.h"
#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"

namespace gh {

namespace {

std::vector<LuaFileLoader*>& Loaders() {
    static std::vector<LuaFileLoader*> loaders;
    return loaders;
}

// A leading slash of either kind counts, and so does a drive letter with a slash: "C:/x" is
// absolute, "C:x" is not.
bool IsAbsolute(std::string_view p) {
    return (!p.empty() && (p[0] == '/' || p[0] == '\\')) ||
           (p.size() >= 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' &&
            (p[2] == '/' || p[2] == '\\'));
}

bool EndsWithLua(std::string_view s) {
    return s.size() >= 4 && s.substr(s.size() - 4) == ".lua";
}

// The error_code overload reports a failed query as false instead of throwing, so an unreadable
// path just counts as no match.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

LuaFileLoader::LuaFileLoader() {
    Loaders().push_back(this);
}

LuaFileLoader::~LuaFileLoader() {
    auto& all = Loaders();
    // Erases by value, since loaders may be destroyed in a different order than they were made.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    for (auto& [name, bundle] : m_bundles)
        if (AssetArchive* a = bundle.Get()) a->Unload(true);
}

LuaFileLoader* LuaFileLoader::Instance() {
    return Loaders().empty() ? nullptr : Loaders().back();
}

std::optional<std::string> LuaFileLoader::ReadFile(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // A miss in the bundles is not final: the lookup goes on to the resources and the search list.
    if (beZip)
        if (auto bytes = ReadFromBundles(name)) return bytes;
    // An absolute name skips the resources, as it cannot be appended to "Lua/"; FindInSearchPath
    // then checks it directly.
    if (!IsAbsolute(name)) {
        std::string file = EndsWithLua(name) ? name : name + ".lua";
        std::string read;
        if (auto bytes = Resources::ReadBytes("Lua/" + file, &read)) {
            SetReadPath(std::move(read));
            return bytes;
        }
    }
    if (auto path = FindInSearchPath(name)) {
        SetReadPath(*path);
        return FileUtil::ReadAll(*path);
    }
    return std::nullopt;
}

std::optional<std::string> LuaFileLoader::Read(const std::string& name, std::string& file) {
    // Cleared first because an override of ReadFile may not call SetReadPath; otherwise the path
    // of an earlier read would be reported for this one.
    m_readPath.clear();
    std::optional<std::string> bytes = ReadFile(name);
    file = m_readPath.empty() ? name : m_readPath;
    return bytes;
}

std::optional<std::string> LuaFileLoader::FindInSearchPath(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    if (IsAbsolute(name)) {
        std::string file = EndsWithLua(name) ? name : name + ".lua";
        if (IsFile(file)) return file;
        return std::nullopt;
    }
    // Patterns bring their own extension, so ".lua" is cut: "a/b" and "a/b.lua" both turn
    // "/s/?.lua" into "/s/a/b.lua".
    std::string stem = EndsWithLua(name) ? name.substr(0, name.size() - 4) : name;
    for (const std::string& pattern : m_patterns) {
        std::string path = pattern;
        TextCodec::ReplaceAll(path, "?", stem);
        if (IsFile(path)) return path;
    }
    return std::nullopt;
}

void LuaFileLoader::AddSearchBundle(const std::string& name, AssetArchive* bundle) {
    if (!bundle) return;
    Ref<AssetArchive>& slot = m_bundles[TextCodec::Lower(name)];
    // Registering the same archive again must not unload it, hence the comparison with the old
    // one.
    if (AssetArchive* old = slot.Get(); old && old != bundle) old->Unload(true);
    slot = bundle;
}

AssetArchive* LuaFileLoader::GetSearchBundle(const std::string& name) const {
    auto it = m_bundles.find(TextCodec::Lower(name));
    return it == m_bundles.end() ? nullptr : it->second.Get();
}

// "UI/Hall/Main.lua" becomes stem "UI/Hall/Main", bundle "lua_ui_hall" and asset "Main"; only the
// folder part is lower-cased. A name without a slash looks in "lua".
std::optional<std::string> LuaFileLoader::ReadFromBundles(const std::string& name) {
    if (m_bundles.empty() || name.empty() || IsAbsolute(name)) return std::nullopt;
    std::string stem = EndsWithLua(name) ? name.substr(0, name.size() - 4) : name;
    size_t slash = stem.rfind('/');
    std::string bundle = "lua";
    if (slash != std::string::npos) {
        std::string folder = TextCodec::Lower(stem.substr(0, slash));
        std::replace(folder.begin(), folder.end(), '/', '_');
        bundle += "_" + folder;
    }
    std::string file = slash == std::string::npos ? stem : stem.substr(slash + 1);
    AssetArchive* archive = GetSearchBundle(bundle);
    TextAsset* script = archive ? archive->LoadAsset<TextAsset>(file) : nullptr;
    if (!script) return std::nullopt;
    SetReadPath(bundle + ":" + file);
    return script->bytes();
}

bool LuaFileLoader::AddSearchPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!IsAbsolute(path)) {
        Log::Error("Lua search path " + path + " is not an absolute path");
        return false;
    }
    // back() needs a non-empty path, which the IsAbsolute check above has ensured.
    if (path.back() != '/') path += '/';
    AddSearchPattern(path + "?.lua");
    return true;
}

void LuaFileLoader::AddSearchPattern(std::string pattern) {
    if (pattern.empty()) return;
    if (std::find(m_patterns.begin(), m_patterns.end(), pattern) == m_patterns.end())
        m_patterns.push_back(std::move(pattern));
}

bool LuaFileLoader::RemoveSearchPath(std::string path) {
    // Repeats the normalization of AddSearchPath, so "C:\s" finds the stored "C:/s/?.lua".
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() != '/') path += '/';
    std::string pattern = path + "?.lua";
    auto it = std::find(m_patterns.begin(), m_patterns.end(), pattern);
    if (it == m_patterns.end()) return false;
    m_patterns.erase(it);
    return true;
}

std::string LuaFileLoader::FindFileError(std::string_view name) const {
    std::string n(name);
    if (IsAbsolute(n)) return "\n\tno file '" + (EndsWithLua(n) ? n : n + ".lua") + "'";
    if (EndsWithLua(n)) n.resize(n.size() - 4);
    std::string text;
    for (const std::string& pattern : m_patterns) text += "\n\tno file '" + pattern + "'";
    text += "\n\tno file './Resources/" + n + ".lua'";
    text += "\n\tno file '" + m_downloadLua + "/" + n + ".lua'";
    // Replaced once over the finished text, so the name is filled into every pattern line
    // together.
    TextCodec::ReplaceAll(text, "?", n);
    return text;
}

}  // namespace gh
