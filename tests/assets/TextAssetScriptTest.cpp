// What scripts see of text assets: the objects ResourceMgr:LoadUObject gives for a packed archive's
// text asset, or for a built-in text file, read as text and as bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ArchivePacker.h"
#include "Register.h"
#include "assets/ResourceMgr.h"
#include "bind/LuaException.h"
#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/io/FileUtil.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class TextAssetScriptTest : public test::EngineTest {
protected:
    // The resource root is set through a static call and points into this test's temporary
    // directory, so it is cleared here, before dir is destroyed, and does not carry over to the
    // next test.
    void TearDown() override {
        Resources::SetRoot("");
        test::EngineTest::TearDown();
    }
    test::TempDir dir;
};

TEST_F(TextAssetScriptTest, ArchiveAndBuiltInTextAssetsGiveTheirTextAndEveryByte) {
    Application::SetPaths((dir.path() / "app").string(), (dir.path() / "data").string());
    dir.Write("app/Resources/Config/Rules.txt", "built in rules");
    Resources::SetRoot((dir.path() / "app" / "Resources").string());
    RegisterSystemComponents();

    ArchivePacker packer;
    // The explicit length is needed because the literal holds a NUL: 5 characters, the NUL and 4
    // more make 10, while the one-argument constructor would stop after "1,2,3".
    packer.AddText("levels", std::string("1,2,3\0tail", 10));
    // The archive is stored in lower case while the script asks for Config/Tables, so the lookup
    // must match the two spellings.
    ASSERT_TRUE(FileUtil::WriteAll(ResourceMgr::DataPath() + "config/tables", packer.Build()));
    ASSERT_TRUE(FileUtil::WriteAll(ResourceMgr::DataPath() + "StreamingAssets",
                                   ArchivePacker::BuildManifest({{"config/tables", {}}})));

    auto loader = std::make_unique<LuaFileLoader>();
    auto lua = std::make_unique<LuaState>();
    PublishSystemClasses(*lua);
    std::vector<LuaValue> r;
    try {
        // Lua strings count from 1, so byte(6) is the NUL itself and sub(7) starts at "tail".
        r = lua->DoString(R"(
            local mgr = ResourceMgr.New()
            local a = mgr:LoadUObject("Config/Tables", "levels")
            local b = mgr:LoadUObject("Config/Rules", "Rules")
            return tostring(a), a.text, #a.bytes, a.bytes:byte(6), a.bytes:sub(7), tostring(b), b.text, b.bytes)",
                          "=test");
    } catch (const LuaException& e) {
        FAIL() << e.what();
    }
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].AsString(), "levels (TextAsset)");
    EXPECT_EQ(r[1].AsString(), "1,2,3");
    EXPECT_EQ(r[2].AsNumber(), 10);
    EXPECT_EQ(r[3].AsNumber(), 0);
    EXPECT_EQ(r[4].AsString(), "tail");
    EXPECT_EQ(r[5].AsString(), "Rules (TextAsset)");
    EXPECT_EQ(r[6].AsString(), "built in rules");
    EXPECT_EQ(r[7].AsString(), "built in rules");
    // The state is closed before the loader it was created after, the same order BindTest uses.
    lua.reset();
    loader.reset();
}

}  // namespace
}  // namespace gh
