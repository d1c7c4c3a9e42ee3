/*
 * Packs folders and single assets into archives and reads the result back with AssetArchive or
 * ArchivePacker::Check. Without an index the packer picks asset types from the files themselves;
 * with one it packs just what the index names. Build does not judge its input, so broken archives
 * can be made here on purpose and left for Check to refuse.
 */
#include <gtest/gtest.h>

#include "ArchiveFixtures.h"
#include "ArchivePacker.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/ArchiveManifest.h"
#include "engine/content/AssetArchive.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using nlohmann::json;

// Keeps the order of the index, so comparing the result checks the order of the assets too.
std::vector<std::pair<std::string, std::string>> NamesAndTypes(const ArchiveIndex& index) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& a : index.assets) out.emplace_back(a.name, a.type);
    return out;
}

class ArchivePackerTest : public test::EngineTest {
protected:
    test::TempDir dir;
};

// Seven files give eight assets, since a PNG becomes both a texture and a sprite. A .json file is
// a SceneObject when it holds a template and a TextAsset otherwise, as config.json shows. Assets
// follow the sorted paths, with capitals before small letters: Anim, Icon, UI, click.
TEST_F(ArchivePackerTest, AFolderWithoutAnIndexPacksOneAssetPerFile) {
    dir.Write("in/UI/UILogin.json", test::TemplateJson("UILogin"));
    dir.Write("in/config.json", R"({"server": "x"})");
    dir.Write("in/Icon/emoji.png", test::MakePng(4, 4));
    dir.Write("in/click.wav", AudioClip::Create("c", 10, 1, 8000)->EncodeToWAV());
    dir.Write("in/readme.txt", "hi");
    dir.Write("in/Anim/Hero.controller",
              R"({"format": "gamehost.controller/1", "layers": [{"states": [{"name": "Idle"}]}]})");
    dir.Write("in/Anim/Walk.anim", R"({"format": "gamehost.clip/1"})");
    ArchivePacker p;
    std::string error;
    // The empty second argument names no index, so the packer looks for index.json in the folder
    // and, finding none, goes by the files.
    ASSERT_TRUE(ArchivePacker::FromFolder((dir.path() / "in").string(), "", p, &error)) << error;
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(NamesAndTypes(p.index()), (std::vector<P>{{"Hero", "AnimatorController"},
                                                        {"Walk", "AnimationClip"},
                                                        {"emoji", "Texture2D"},
                                                        {"emoji", "Sprite"},
                                                        {"UILogin", "SceneObject"},
                                                        {"click", "AudioClip"},
                                                        {"config", "TextAsset"},
                                                        {"readme", "TextAsset"}}));
    std::string zip = p.Build();
    ASSERT_TRUE(ArchivePacker::Check(zip, &error)) << error;
    AssetArchive* a = AssetArchive::LoadFromMemory(zip);
    ASSERT_NE(a, nullptr);
    // Loading decodes each asset, so this also shows that all eight contents are valid.
    EXPECT_EQ(a->LoadAllAssets(Object::StaticType()).size(), 8u);
}

TEST_F(ArchivePackerTest, AnIndexPacksTheFilesItNames) {
    dir.Write("in/atlas.png", test::MakePng(8, 8));
    dir.Write("in/left-out.txt", "not named");
    // Two assets share one entry: the texture and a sprite cut from its top or bottom 4 x 4
    // corner.
    json index = {{"format", "gamehost.archive/1"},
                  {"assets",
                   {{{"name", "atlas"}, {"type", "Texture2D"}, {"entry", "atlas.png"}},
                    {{"name", "a"}, {"type", "Sprite"}, {"entry", "atlas.png"}, {"rect", {0, 0, 4, 4}}}}}};
    dir.Write("in/index.json", index.dump());
    ArchivePacker p;
    std::string error;
    ASSERT_TRUE(ArchivePacker::FromFolder((dir.path() / "in").string(), "", p, &error)) << error;
    AssetArchive* a = AssetArchive::LoadFromMemory(p.Build());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetAllAssetNames(), (std::vector<std::string>{"atlas", "a"}));
    // EntryBytes asks for the raw file, so this shows the file was not packed at all, not merely
    // left out of the index.
    EXPECT_EQ(a->EntryBytes("left-out.txt"), nullptr);

    // An index elsewhere, naming a file the folder lacks, or of another version: refused.
    std::string other =
        dir.Write("other.json", json{{"format", "gamehost.archive/1"},
                                     {"assets", {{{"name", "x"}, {"type", "TextAsset"}, {"entry", "x.txt"}}}}}
                                    .dump());
    // An index passed explicitly is used in place of the folder's own index.json, which is still
    // there and would have packed.
    EXPECT_FALSE(ArchivePacker::FromFolder((dir.path() / "in").string(), other, p, &error));
    // The message tells this refusal, for the missing x.txt, from a failure to read or accept the
    // index.
    EXPECT_NE(error.find("no file"), std::string::npos) << error;
    std::string old = dir.Write("old.json", R"({"format": "gamehost.archive/0", "assets": []})");
    EXPECT_FALSE(ArchivePacker::FromFolder((dir.path() / "in").string(), old, p, &error));
    EXPECT_FALSE(ArchivePacker::FromFolder((dir.path() / "absent").string(), "", p, &error));
}

TEST_F(ArchivePackerTest, CheckFindsWhatAReaderWouldReject) {
    struct Case {
        const char* what;
        ArchivePacker packer;
    } cases[3];
    // The sprite starts at 2 and is 4 wide, so it reaches 6 in an image of 4.
    cases[0].what = "a sprite outside its image";
    cases[0].packer.AddTexture("t", test::MakePng(4, 4));
    cases[0].packer.AddSprite("s", "t.png", Rect(2, 2, 4, 4));
    cases[1].what = "a type readers do not know";
    cases[1].packer.Add("x", "Hologram", "x.bin", "...");
    cases[2].what = "an image that is none";
    cases[2].packer.AddTexture("t", "not a png");
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        // Build is expected to succeed for these; the fault is found only when the archive is
        // read.
        EXPECT_FALSE(ArchivePacker::Check(c.packer.Build(), &error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(ArchivePacker::Check("garbage", &error));
    // The sample archive has to pass, or a Check that refuses everything would satisfy the cases
    // above.
    EXPECT_TRUE(ArchivePacker::Check(test::SamplePacker().Build(), &error)) << error;
}

// The manifest travels as an ordinary archive with one asset, found under the fixed name
// "ArchiveManifest".
TEST_F(ArchivePackerTest, BuildsTheManifestArchive) {
    AssetArchive* a =
        AssetArchive::LoadFromMemory(ArchivePacker::BuildManifest({{"a", {"b"}}, {"b", {}}}, {"b"}));
    ASSERT_NE(a, nullptr);
    auto* m = a->LoadAsset<ArchiveManifest>("ArchiveManifest");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetAllDependencies("a"), std::vector<std::string>{"b"});
    EXPECT_EQ(m->GetAllArchivesWithVariant(), std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace gh
