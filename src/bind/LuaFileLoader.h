#pragma once
// The script file loader: where `require`, `dofile`, `loadfile` and LuaState::DoFile read files.
//
// How the host uses this: the Lua host derives its loader from this class, overriding ReadFile to
// look in the downloaded scripts first, and creates it before the state:
//   class LuaLoader : public LuaFileLoader {
//       std::optional<std::string> ReadFile(const std::string& name) override;  // download folder,
//   };                                                           // then LuaFileLoader::ReadFile
//   loader = std::make_unique<LuaLoader>();   // becomes the process-wide instance
//   loader->SetDownloadLuaFolder(downloadFolder + "/Lua");      // named in the "no file" text
//   lua = std::make_unique<LuaState>();       // moves the runtime's default path into the list
//   loader->AddSearchPath(downloadFolder + "lua");
//
// Lookup of the base class: in bundle mode the registered script bundles, then the built-in resources
// as "Lua/" + name (".lua" added when missing), then the search list. require "a.b" looks up "a/b".
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Ref.h"

namespace gh {

class AssetArchive;

class LuaFileLoader {
public:
    LuaFileLoader();
    virtual ~LuaFileLoader();
    LuaFileLoader(const LuaFileLoader&) = delete;
    LuaFileLoader& operator=(const LuaFileLoader&) = delete;

    // The process-wide loader: the one made last that is still alive; null when none is.
    static LuaFileLoader* Instance();

    // The bytes of a script, or none. An implementation tells the file it read through SetReadPath.
    virtual std::optional<std::string> ReadFile(const std::string& name);
    // ReadFile, and the file it read into `file` (its path on disk, "built-in <path>" for a file the
    // program carries; the name when the implementation did not tell), for the messages of load errors.
    std::optional<std::string> Read(const std::string& name, std::string& file);

    // Adds a search folder: backslashes become "/", "/" is appended when missing, then "?.lua". A path
    // that is not absolute is refused (false, error logged naming it); a pattern already in the list
    // is not added twice. Appended after the entries already there.
    bool AddSearchPath(std::string path);
    // Adds a pattern holding "?" as it is (the runtime's default entries). Not added twice.
    void AddSearchPattern(std::string pattern);
    bool RemoveSearchPath(std::string path);
    const std::vector<std::string>& SearchPatterns() const { return m_patterns; }

    // The downloaded scripts' folder, named in the failure text ("{download}/Lua").
    void SetDownloadLuaFolder(std::string folder) { m_downloadLua = std::move(folder); }
    const std::string& DownloadLuaFolder() const { return m_downloadLua; }

    // The list of places tried for `name`: "\n\tno file '<pattern>'" per search pattern, then
    // "\n\tno file './Resources/<name>.lua'" and "\n\tno file '<download Lua folder>/<name>.lua'", every
    // "?" replaced by the name (a trailing ".lua" removed first; an absolute name is reported as is).
    std::string FindFileError(std::string_view name) const;

    // The first search pattern naming an existing file for `name` (the search-list step of ReadFile).
    std::optional<std::string> FindInSearchPath(const std::string& name) const;

    // Bundle mode: ReadFile also reads the registered script bundles. Off unless the owner turns it on.
    bool beZip = false;
    // Registers a packed asset archive of scripts under `name`, lower-case: "lua" holds the scripts
    // of the top folder, "lua_ui" those of "UI/", "lua_ui_hall" those of "UI/Hall/", each as a text
    // asset named after its file without ".lua". A bundle registered under a name already taken
    // replaces it. The loader owns its bundles: they are unloaded when it is destroyed or replaced.
    void AddSearchBundle(const std::string& name, AssetArchive* bundle);
    // The bundle registered under `name`, or null.
    AssetArchive* GetSearchBundle(const std::string& name) const;

protected:
    void SetReadPath(std::string file) { m_readPath = std::move(file); }

private:
    // The script `name` from the bundle of its folder; none when that bundle does not hold it. The
    // file named for it is "<bundle>:<asset>".
    std::optional<std::string> ReadFromBundles(const std::string& name);

    std::vector<std::string> m_patterns;
    std::map<std::string, Ref<AssetArchive>> m_bundles;
    std::string m_readPath;
    std::string m_downloadLua;
};

}  // namespace gh
