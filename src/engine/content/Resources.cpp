#include "engine/content/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/TextAsset.h"
#include "engine/io/FileUtil.h"

namespace gh {

namespace fs = std::filesystem;

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
}  // namespace

void Resources::SetRoot(std::string folder) {
    s_root = std::move(folder);
    s_indexed = false;
    s_lowerIndex.clear();
    UnloadAll();
}

const std::string& Resources::Root() { return s_root; }

void Resources::BuildIndex() {
    s_indexed = true;
    s_lowerIndex.clear();
    std::error_code ec;
    if (s_root.empty() || !fs::is_directory(s_root, ec)) return;
    for (auto it = fs::recursive_directory_iterator(s_root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string rel = fs::relative(it->path(), s_root, ec).generic_string();
        s_lowerIndex.emplace(Lower(rel), rel);
    }
}

std::optional<std::string> Resources::Resolve(std::string_view path, const std::vector<std::string>& extensions) {
    if (!FileUtil::IsSafeRelativePath(path)) return std::nullopt;
    if (!s_indexed) BuildIndex();
    auto find = [&](const std::string& p) -> std::optional<std::string> {
        std::error_code ec;
        if (fs::is_regular_file(fs::path(s_root) / p, ec)) return p;
        auto it = s_lowerIndex.find(Lower(p));
        if (it != s_lowerIndex.end()) return it->second;
        return std::nullopt;
    };
    std::string p(path);
    if (auto r = find(p)) return r;
    for (const std::string& ext : extensions)
        if (auto r = find(p + ext)) return r;
    return std::nullopt;
}

std::optional<std::string> Resources::ReadBytes(std::string_view path) {
    auto real = Resolve(path);
    if (!real) return std::nullopt;
    return FileUtil::ReadAll((fs::path(s_root) / *real).string());
}

void Resources::RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader) {
    for (auto& e : s_loaders)
        if (e.type == &type) {
            e.extensions = std::move(extensions);
            e.load = std::move(loader);
            return;
        }
    s_loaders.push_back({&type, std::move(extensions), std::move(loader)});
}

const Resources::LoaderEntry* Resources::FindLoader(const TypeInfo& type) {
    for (auto& e : s_loaders)
        if (e.type == &type) return &e;
    return nullptr;
}

Object* Resources::Load(std::string_view path, const TypeInfo& type) {
    std::vector<std::string> exts;
    const LoaderEntry* loader = FindLoader(type);
    if (loader) exts = loader->extensions;
    std::optional<std::string> real = Resolve(path, exts);
    if (!real) return nullptr;
    std::string key = std::string(type.name) + ":" + *real;
    auto it = s_cache.find(key);
    if (it != s_cache.end() && it->second) return it->second.Get();
    auto bytes = FileUtil::ReadAll((fs::path(s_root) / *real).string());
    if (!bytes) return nullptr;
    Object* obj = nullptr;
    std::string name = fs::path(*real).stem().string();
    if (loader) {
        obj = loader->load(*bytes, name);
    } else if (type.IsA(TextAsset::StaticType()) || &type == &Object::StaticType()) {
        obj = new TextAsset(std::move(*bytes));
        obj->SetName(name);
    }
    if (!obj) return nullptr;
    s_cache[key] = Ref<Object>(obj);
    return obj;
}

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
    auto cache = std::move(s_cache);
    s_cache.clear();
    for (auto& [k, r] : cache) Object::DestroyImmediate(r.Get());
}

}  // namespace gh
