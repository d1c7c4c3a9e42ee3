// The Lua host's file loader: script bundles registered by AddBundle, and where bundle mode reads them.
#include <gtest/gtest.h>

#include <string>

#include "ArchivePacker.h"
#include "Register.h"
#include "assets/ResourceMgr.h"
#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "core/AppConst.h"
#include "core/LuaLoader.h"
#include "core/LuaManager.h"
#include "engine/content/AssetArchive.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

// A script bundle: a packed asset archive holding each (name, source) as a text asset.
std::string Bundle(std::initializer_list<std::pair<const char*, const char*>> scripts) {
    // Build returns the archive as bytes, ready for Downloaded to write to disk.
    ArchivePacker p;
    for (const auto& [name, source] : scripts) p.AddText(name, source);
    return p.Build();
}

// Gives each test an app package with empty settings and the system components registered. Tests
// that need bundle mode call UseApp again, before they make the loader or Lua state that is to use
// it.
class LuaLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterSystemComponents();
        UseApp("{}");
    }
    void TearDown() override {
        // Existing() keeps a test that used no host from making one here just to close it.
        if (LuaManager* host = LuaManager::Existing()) host->Close();
        EngineTest::TearDown();
    }
    // The app package with this app.json; its data folder beside it.
    void UseApp(const std::string& appJson) {
        dir.Write("app/app.json", appJson);
        // A failed ASSERT leaves only this helper, not the calling test, and then the resource
        // root stays as it was.
        ASSERT_TRUE(Application::Load((dir.path() / "app").string(), (dir.path() / "data").string()));
        Resources::SetRoot((dir.path() / "app" / "Resources").string());
    }
    // A file of the download folder.
    void Downloaded(const std::string& rel, const std::string& bytes) {
        dir.Write("data/Downloads/StreamingAssets/" + rel, bytes);
    }
    TempDir dir;
};

TEST_F(LuaLoaderTest, AddBundleRegistersTheNameWithoutLuaFoldersOrTheArchiveExtension) {
    struct Case {
        std::string bundleName;  // as AddBundle is given it
        const char* file;        // what it reads below the download folder
        const char* registered;
    };
    const std::string ext = AppConst::ExtName;
    const Case cases[] = {
        {"Lua/Lua_UI" + ext, "lua/lua_ui", "lua_ui"},
        {"lua/lua_ui_hall" + ext, "lua/lua_ui_hall", "lua_ui_hall"},
        {"LUA/lua/Lua_Net" + ext, "lua/lua/lua_net", "lua_net"},  // every "lua/", in any case
        {"Lua_Top" + ext, "lua_top", "lua_top"},                  // no folder: nothing to remove
    };
    for (const Case& c : cases) {
        // The file lies under the whole lower-cased name, folders and extension included, while
        // the registered name loses them: "LUA/lua/Lua_Net" is read from lua/lua/lua_net but
        // registered as lua_net.
        Downloaded(std::string(c.file) + ext, Bundle({{"Probe", "return 1"}}));
        // A new loader per case, so a bundle registered by an earlier case can't satisfy the
        // lookup.
        LuaLoader loader;
        loader.AddBundle(c.bundleName);
        AssetArchive* bundle = loader.GetSearchBundle(c.registered);
        ASSERT_NE(bundle, nullptr) << c.bundleName;
        EXPECT_TRUE(bundle->Contains("Probe")) << c.bundleName;
        EXPECT_EQ(bundle->GetName(), c.registered);
    }
}

TEST_F(LuaLoaderTest, AMissingOrUnreadableBundleRegistersNothing) {
    std::string good = Bundle({{"Probe", "return 1"}});
    // The text opens with a zip signature, so only reading further shows that it is no archive.
    Downloaded("lua/lua_damaged", "PK\x03\x04 this is no archive");
    Downloaded("lua/lua_cut", good.substr(0, good.size() / 2));
    struct Case {
        const char* bundleName;
        const char* logged;  // null: nothing logged
    };
    // A missing file is silent, an unreadable one is logged, and a name that is empty or climbs
    // out with ".." is refused. The log keeps the name as the caller wrote it.
    const Case cases[] = {
        {"Lua/Lua_Missing", nullptr},
        {"Lua/Lua_Damaged", "LuaLoader: cannot load script bundle Lua/Lua_Damaged: "},
        {"Lua/Lua_Cut", "LuaLoader: cannot load script bundle Lua/Lua_Cut: "},
        {"../Lua/Lua_Outside", "LuaLoader: refused script bundle '../Lua/Lua_Outside'"},
        {"", "LuaLoader: refused script bundle ''"},
    };
    for (const Case& c : cases) {
        log.Clear();
        LuaLoader loader;
        loader.AddBundle(c.bundleName);
        for (const char* name : {"lua_missing", "lua_damaged", "lua_cut", "../lua_outside", "", "lua"})
            EXPECT_EQ(loader.GetSearchBundle(name), nullptr) << c.bundleName;
        if (c.logged)
            EXPECT_TRUE(log.ContainsSubstring(c.logged)) << c.bundleName;
        else
            EXPECT_TRUE(log.Lines().empty()) << c.bundleName;
    }
}

TEST_F(LuaLoaderTest, BundleModeReadsBundlesAfterDownloadsAndBeforeBuiltIns) {
    // Off by default: nothing reads the bundles, even registered ones.
    Downloaded("lua/lua_ui", Bundle({{"UIHall", "return 'hall from the bundle'"}}));
    // A script without a folder belongs to the bundle "lua", one in UI to "lua_ui"; inside the
    // bundle it is stored by its bare name. So "UI/UIHall" is looked up as UIHall in lua_ui.
    Downloaded("lua/lua", Bundle({{"Top", "return 'top from the bundle'"}}));
    {
        LuaLoader loader;
        EXPECT_FALSE(loader.beZip);
        loader.AddBundle("Lua/Lua_UI");
        ASSERT_NE(loader.GetSearchBundle("lua_ui"), nullptr);
        EXPECT_FALSE(loader.ReadFile("UI/UIHall"));
    }

    UseApp(R"({"settings": {"luaLoader.bundleMode": true}})");
    // UIHall now exists both built in and in the bundle, which shows the order; UIShop is built in
    // alone and shows the fallback.
    dir.Write("app/Resources/Lua/UI/UIHall.lua", "return 'hall built in'");
    dir.Write("app/Resources/Lua/UI/UIShop.lua", "return 'shop built in'");
    LuaLoader loader;
    ASSERT_TRUE(loader.beZip);
    EXPECT_EQ(loader.ReadFile("UI/UIHall"), "return 'hall built in'");  // not registered yet
    loader.AddBundle("Lua/Lua_UI");
    loader.AddBundle("Lua/Lua");
    struct Case {
        const char* name;
        const char* source;  // null: found nowhere
    };
    const Case cases[] = {
        {"UI/UIHall", "return 'hall from the bundle'"},
        {"UI/UIHall.lua", "return 'hall from the bundle'"},
        {"ui/UIHall", "return 'hall from the bundle'"},  // bundle names are lower-case
        {"Top", "return 'top from the bundle'"},
        {"UI/UIShop", "return 'shop built in'"},  // not in the bundle: the built-in one
        {"UI/Top", nullptr},                      // each folder has its bundle
        {"Net/UIHall", nullptr},
    };
    for (const Case& c : cases) {
        auto bytes = loader.ReadFile(c.name);
        if (c.source)
            EXPECT_EQ(bytes, c.source) << c.name;
        else
            EXPECT_FALSE(bytes) << c.name;
    }
    // A downloaded script wins over the bundle.
    Downloaded("Lua/UI/UIHall.lua", "return 'hall downloaded'");
    // The same loader finds the new file at once, so earlier results for this name must not be
    // cached.
    EXPECT_EQ(loader.ReadFile("UI/UIHall"), "return 'hall downloaded'");
}

TEST_F(LuaLoaderTest, RequireFindsAModuleInABundleOnlyInBundleMode) {
    Downloaded("lua/lua_ui", Bundle({{"UIHall", "return {name = 'hall'}"}}));
    // On success the chunk returns the module's name field; on failure m holds the error text,
    // which is returned instead, so either way there is one string to check.
    const char* chunk = "local ok, m = pcall(require, 'UI.UIHall') return ok and m.name or m";
    for (bool mode : {false, true}) {
        UseApp(mode ? R"({"settings": {"luaLoader.bundleMode": true}})" : "{}");
        LuaManager* host = LuaManager::Instance();
        // The settings are in place before the state is rebuilt, and the Close at the end of the
        // first round leaves the host without one.
        host->NewLuaState();
        host->InitStart();
        // Registered in both rounds, so the failure without bundle mode comes from the mode and
        // not from a missing bundle.
        host->loader->AddBundle("Lua/Lua_UI");
        auto r = host->lua->DoString(chunk, "=test");
        ASSERT_EQ(r.size(), 1u);
        if (mode)
            EXPECT_EQ(r[0].AsString(), "hall");
        else
            EXPECT_NE(r[0].AsString().find("module 'UI.UIHall' not found"), std::string::npos)
                << r[0].AsString();
        host->Close();
    }
}

}  // namespace
}  // namespace gh::test
