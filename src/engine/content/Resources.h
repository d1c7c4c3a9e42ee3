#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Ref.h"
#include "engine/object/TypeInfo.h"

namespace gh {

// The built-in resources: the app package's Resources/ folder. A path is looked up as given first
// (scripts as "Lua/Name.lua"), then without regard to case; a path without extension matches a file
// with one of the extensions its asset type loads from. Loaded assets are cached by path and type
// until unloaded.
class Resources {
public:
    // Makes an asset of some type from a file's bytes; `name` is the file name without extension.
    using Loader = std::function<Object*(const std::string& bytes, const std::string& name)>;

    static void SetRoot(std::string folder);
    static const std::string& Root();

    // Reads a file of the folder; none when it is absent or the path leaves the folder. `file` (when
    // given) receives the file read: its path on disk, or "built-in <path>" for one the program carries.
    static std::optional<std::string> ReadBytes(std::string_view path, std::string* file = nullptr);
    // The real relative path of the file `path` names, searching with `extensions` when it has none.
    static std::optional<std::string> Resolve(std::string_view path,
                                              const std::vector<std::string>& extensions = {});

    // Loads and caches. Null when nothing of that type is found.
    static Object* Load(std::string_view path, const TypeInfo& type);
    template <class T>
    static T* Load(std::string_view path) {
        return static_cast<T*>(Load(path, T::StaticType()));
    }
    // The asset the path names, then every file of the type in the folder of that name and below, in
    // path order ("" for the whole folder).
    static std::vector<Object*> LoadAll(std::string_view path, const TypeInfo& type);
    template <class T>
    static std::vector<T*> LoadAll(std::string_view path) {
        std::vector<T*> out;
        for (Object* o : LoadAll(path, T::StaticType())) out.push_back(static_cast<T*>(o));
        return out;
    }
    // The path of a loaded asset (below the folder, without extension), as references name it; none for
    // an object that the folder did not make.
    static std::optional<std::string> PathOf(const Object* asset);
    // Destroys the asset and forgets it.
    static void UnloadAsset(Object* asset);
    static void UnloadAll();

    // Asset types register how they load: TextAsset (any file), SceneObject templates (.json), ...
    static void RegisterLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader);

    // Files the program itself carries (the binding layer's base scripts), consulted after the folder:
    // an app's own file of the same path wins. Kept across SetRoot and UnloadAll.
    static void AddBuiltIn(std::string path, std::string bytes);

    // The extensions that the loader of exactly this type reads (".json" for templates); none when the
    // type has no loader of its own.
    static std::vector<std::string> ExtensionsOf(const TypeInfo& type);

    // The resource file a loader is reading now (its path below the folder), for its messages; null
    // outside a load.
    static const std::string* LoadingPath();

private:
    struct LoaderEntry {
        const TypeInfo* type;
        std::vector<std::string> extensions;
        Loader load;
    };
    static const LoaderEntry* FindLoader(const TypeInfo& type);
    static std::vector<const LoaderEntry*> CandidateLoaders(const TypeInfo& type);
    // Whether the file's extension is one the loader lists.
    static bool Claims(const LoaderEntry& loader, const std::string& realPath);
    static Object* LoadFile(const std::string& realPath, const LoaderEntry* loader, const TypeInfo& type);
    static void BuildIndex();
    static std::optional<std::string> FindBuiltIn(const std::string& path);
    static std::optional<std::string> ReadResolved(const std::string& real, std::string* file = nullptr);
    static inline std::string s_root;
    static inline bool s_indexed = false;
    static inline std::map<std::string, std::string> s_lowerIndex;  // lower-case path -> real path
    static inline std::vector<LoaderEntry> s_loaders;
    static inline std::map<std::string, Ref<Object>> s_cache;     // type name + ":" + real path
    static inline std::map<std::string, std::string> s_builtIns;  // path -> bytes
    struct Loading {
        std::string key, path;
    };
    static inline std::vector<Loading> s_loading;  // the loads under way, innermost last
};

}  // namespace gh
