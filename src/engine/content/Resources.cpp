/*
 * Turns a resource path into a cached object: the path is resolved to a real file name, the bytes
 * are read from the folder or the built-in files, and the loader registered for the type decodes
 * them. The state is static and shared by all callers, without locks. Loaders may load further
 * resources while they run, and a stack of the loads under way catches reference cycles.
 */
#include "engine/content/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/TextAsset.h"
#include "engine/io/FileUtil.h"
#include "engine/io/TextCodec.h"
#include "engine/log/Log.h"

namespace gh {

namespace fs = std::filesystem;

// Cache keys hold paths relative to the root, so the old assets must go, or a path present in both
// folders would return the old folder's object. The index is rebuilt at the next lookup that needs
// it.
void Resources::SetRoot(std::string folder) {
    s_root = std::move(folder);
    s_indexed = false;
    s_lowerIndex.clear();
    UnloadAll();
}

const std::string& Resources::Root() {
    return s_root;
}

void Resources::BuildIndex() {
    // Set before the early return, so a missing folder is not examined again on each lookup. Files
    // added later are found by their exact path, but not by another case or in a folder scan.
    s_indexed = true;
    s_lowerIndex.clear();
    std::error_code ec;
    if (s_root.empty() || !fs::is_directory(s_root, ec)) return;
    // The error-code forms are used so that an unreadable folder ends the scan without throwing;
    // what was gathered so far stays.
    for (auto it = fs::recursive_directory_iterator(s_root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string rel = fs::relative(it->path(), s_root, ec).generic_string();
        s_lowerIndex.emplace(TextCodec::Lower(rel), rel);
    }
}

// Extensions are appended, not substituted: "ui/icon" with .png and .jpg tries "ui/icon",
// "ui/icon.png", then "ui/icon.jpg". Each is tried as spelled and then in lower case before the
// next.
std::optional<std::string> Resources::Resolve(std::string_view path,
                                              const std::vector<std::string>& extensions) {
    if (!FileUtil::IsSafeRelativePath(path)) return std::nullopt;
    if (!s_indexed) BuildIndex();
    auto find = [&](const std::string& p) -> std::optional<std::string> {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(s_root) / p, ec)) return p;
        auto it = s_lowerIndex.find(TextCodec::Lower(p));
        if (it != s_lowerIndex.end()) return it->second;
        return std::nullopt;
    };
    std::string p(path);
    if (auto r = find(p)) return r;
    for (const std::string& ext : extensions)
        if (auto r = find(p + ext)) return r;
    // Built-ins come after every folder attempt, so a folder file found by adding an extension
    // beats a built-in that matches the path exactly.
    if (s_builtIns.empty()) return std::nullopt;
    if (auto r = FindBuiltIn(p)) return r;
    for (const std::string& ext : extensions)
        if (auto r = FindBuiltIn(p + ext)) return r;
    return std::nullopt;
}

void Resources::AddBuiltIn(std::string path, std::string bytes) {
    s_builtIns[std::move(path)] = std::move(bytes);
}

std::optional<std::string> Resources::FindBuiltIn(const std::string& path) {
    if (s_builtIns.count(path)) return path;
    std::string lower = TextCodec::Lower(path);
    for (const auto& [key, bytes] : s_builtIns)
        if (TextCodec::Lower(key) == lower) return key;
    return std::nullopt;
}

// Must look in the same order as Resolve, folder before built-ins, because the resolved name does
// not say where it was found.
std::optional<std::string> Resources::ReadResolved(const std::string& real, std::string* file) {
    std::string onDisk = (fs::path(s_root) / real).string();
    if (auto bytes = FileUtil::ReadAll(onDisk)) {
        if (file) *file = std::move(onDisk);
        return bytes;
    }
    auto it = s_builtIns.find(real);
    if (it == s_builtIns.end()) return std::nullopt;
    if (file) *file = "built-in " + real;
    return it->second;
}

std::optional<std::string> Resources::ReadBytes(std::string_view path, std::string* file) {
    auto real = Resolve(path);
    if (!real) return std::nullopt;
    return ReadResolved(*real, file);
}

// The pointer refers into the stack of loads, so use it at once: a nested load may move or remove
// the entry.
const std::string* Resources::LoadingPath() {
    return s_loading.empty() ? nullptr : &s_loading.back().path;
}

// A replaced loader keeps its place in the order that CandidateLoaders follows. Adding one can
// move the others in memory, so do not register from inside a loader: Load is holding pointers to
// them.
void Resources::RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader) {
    for (auto& e : s_loaders)
        if (e.type == &type) {
            e.extensions = std::move(extensions);
            e.load = std::move(loader);
            return;
        }
    s_loaders.push_back({&type, std::move(extensions), std::move(loader)});
}

std::vector<std::string> Resources::ExtensionsOf(const TypeInfo& type) {
    const LoaderEntry* loader = FindLoader(type);
    return loader ? loader->extensions : std::vector<std::string>{};
}

const Resources::LoaderEntry* Resources::FindLoader(const TypeInfo& type) {
    for (auto& e : s_loaders)
        if (e.type == &type) return &e;
    return nullptr;
}

// The loader of exactly this type goes first, which Load relies on to recognise it.
std::vector<const Resources::LoaderEntry*> Resources::CandidateLoaders(const TypeInfo& type) {
    std::vector<const LoaderEntry*> out;
    const LoaderEntry* own = FindLoader(type);
    if (own) out.push_back(own);
    for (auto& e : s_loaders)
        if (&e != own && e.type->IsA(type)) out.push_back(&e);
    return out;
}

// Just the file's extension is lowered: "Icon.PNG" matches ".png", so loaders must list theirs in
// lower case with the dot.
bool Resources::Claims(const LoaderEntry& loader, const std::string& realPath) {
    std::string ext = TextCodec::Lower(fs::path(realPath).extension().string());
    return std::find(loader.extensions.begin(), loader.extensions.end(), ext) != loader.extensions.end();
}

Object* Resources::LoadFile(const std::string& real, const LoaderEntry* loader, const TypeInfo& type) {
    // The key uses the loader's type, not the requested one, so a texture asked for as Object and
    // as Texture2D is one cached object.
    std::string key = std::string(loader ? loader->type->name : type.name) + ":" + real;
    auto it = s_cache.find(key);
    if (it != s_cache.end() && it->second) return it->second.Get();
    // An asset that refers to itself, directly or through others, would load without end.
    if (std::any_of(s_loading.begin(), s_loading.end(), [&](const Loading& l) { return l.key == key; })) {
        Log::Error("Resources: '" + real + "' refers to itself through its asset references");
        return nullptr;
    }
    auto bytes = ReadResolved(real);
    if (!bytes) return nullptr;
    Object* obj = nullptr;
    std::string name = fs::path(real).stem().string();
    if (loader) {
        s_loading.push_back({key, real});
        // A destructor does the pop so that a loader that throws does not leave its key behind,
        // which would make later loads of the file look like a cycle.
        struct Pop {
            ~Pop() { s_loading.pop_back(); }
        } pop;
        obj = loader->load(*bytes, name);
    } else {
        obj = new TextAsset(std::move(*bytes));
        obj->SetName(name);
    }
    if (!obj) return nullptr;
    // Only successes are stored, so a file that failed is read again on the next request.
    s_cache[key] = Ref<Object>(obj);
    return obj;
}

Object* Resources::Load(std::string_view path, const TypeInfo& type) {
    // The type's own loader takes any file the path names; asked for a base type (any Object), the
    // loaders of the types deriving from it take the files of their extensions, in registration order.
    std::vector<const LoaderEntry*> loaders = CandidateLoaders(type);
    bool own = !loaders.empty() && loaders.front()->type == &type;
    for (size_t i = 0; i < loaders.size(); ++i) {
        std::optional<std::string> real = Resolve(path, loaders[i]->extensions);
        // A loader of a derived type may resolve the full path "ui/icon.png" although it reads
        // .wav files; Claims turns it away.
        if (!real || (!(own && i == 0) && !Claims(*loaders[i], *real))) continue;
        if (Object* obj = LoadFile(*real, loaders[i], type)) return obj;
    }
    if (own || !(type.IsA(TextAsset::StaticType()) || &type == &Object::StaticType())) return nullptr;
    // No extensions are tried here, so the path must name the file in full, apart from case.
    std::optional<std::string> real = Resolve(path);
    return real ? LoadFile(*real, nullptr, TextAsset::StaticType()) : nullptr;
}

std::vector<Object*> Resources::LoadAll(std::string_view path, const TypeInfo& type) {
    std::vector<Object*> out;
    auto add = [&](Object* o) {
        // The asset that Load found can turn up again in the scan below, and the cache then
        // returns the same pointer.
        if (o && std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    };
    add(Load(path, type));
    if (!FileUtil::IsSafeRelativePath(path) && !path.empty()) return out;
    if (!s_indexed) BuildIndex();
    std::string prefix = TextCodec::Lower(path);
    while (!prefix.empty() && (prefix.back() == '/' || prefix.back() == '\\')) prefix.pop_back();
    // The slash keeps "ui" from matching "uihall/a.png". The index is sorted, so the files below
    // the folder form one run that starts at lower_bound. Built-ins are not in the index and are
    // not listed.
    if (!prefix.empty()) prefix += '/';
    std::vector<const LoaderEntry*> loaders = CandidateLoaders(type);
    for (auto it = s_lowerIndex.lower_bound(prefix);
         it != s_lowerIndex.end() && it->first.starts_with(prefix); ++it)
        for (const LoaderEntry* loader : loaders)
            if (Claims(*loader, it->second)) {
                if (Object* obj = LoadFile(it->second, loader, type)) {
                    add(obj);
                    break;
                }
            }
    return out;
}

std::optional<std::string> Resources::PathOf(const Object* asset) {
    if (!asset) return std::nullopt;
    // Searches the whole cache. A key made of the type name, ":" and "UI/Icon.png" gives
    // "UI/Icon"; the cut is at the first colon, so type names must not contain one.
    for (const auto& [key, ref] : s_cache)
        if (ref.Get() == asset)
            return fs::path(key.substr(key.find(':') + 1)).replace_extension().generic_string();
    return std::nullopt;
}

// An object may sit under several keys, so the whole cache is searched before it is destroyed. A
// live object that is not in the cache is destroyed as well.
void Resources::UnloadAsset(Object* asset) {
    if (!Object::IsLive(asset)) return;
    for (auto it = s_cache.begin(); it != s_cache.end();) {
        if (it->second.Get() == asset)
            it = s_cache.erase(it);
        else
            ++it;
    }
    Object::DestroyImmediate(asset);
}

void Resources::UnloadAll() {
    // The cache is emptied before anything is destroyed, so code that runs during destruction
    // cannot find a dying asset in it or disturb this loop.
    auto cache = std::move(s_cache);
    s_cache.clear();
    for (auto& [k, r] : cache) Object::DestroyImmediate(r.Get());
}

}  // namespace gh
