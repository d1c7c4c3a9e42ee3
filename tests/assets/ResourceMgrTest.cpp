/*
 * Tests ResourceMgr on real files: helpers write archives, a manifest and built-in resources into
 * a temporary folder, and the manager loads them from there. The application paths must be set
 * before anything is written, because the download folder is derived from them. Whether something
 * came from the cache is seen by comparing object pointers or by deleting the file before the
 * second load. Most checks on errors count the captured log lines, so tests often write an empty
 * manifest first to silence the message about a missing one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "ArchivePacker.h"
#include "assets/ResourceMgr.h"
#include "engine/content/ArchiveFixtures.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/device/Application.h"
#include "engine/io/FileUtil.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {

// Gives a reference to the manager's list of active variants so that a test can assign it. It
// stands outside the unnamed namespace, where a declaration in another file can mean the same
// type.
struct ResourceMgrTestAccess {
    static std::vector<std::string>& Variants(ResourceMgr& m) { return m.m_Variants; }
};

namespace {

namespace fs = std::filesystem;

// Compared with the log as a whole line in one test and as a part of it in another, so a change of
// wording in the manager has to be made here too.
const char* kNoManifest = "Please initialize ArchiveManifest by calling ResourceMgr.Initialize()";

// A component with an asset reference, to see templates resolve assets through the manager.
class SpriteHolder : public Behaviour {
    GH_OBJECT(SpriteHolder, Behaviour)
public:
    Ref<Sprite> sprite;
    template <class B>
    static void Reflect(B& t) {
        // This name is the key looked for under "fields" in a template's JSON.
        t.Field("sprite", &SpriteHolder::sprite);
    }
};

// Each test gets its own manager (as a script's "New" would), an app folder with built-in resources
// and an empty persistent data folder.
class ResourceMgrTest : public test::EngineTest {
protected:
    // The paths come after the base setup and before the first Put, which writes to wherever
    // DataPath points at that moment.
    void SetUp() override {
        test::EngineTest::SetUp();
        Application::SetPaths((dir.path() / "app").string(), (dir.path() / "data").string());
        Resources::SetRoot((dir.path() / "app" / "Resources").string());
    }
    void TearDown() override {
        // The root is static and the folder it names disappears with `dir`, so it must not stay
        // set for the next test.
        Resources::SetRoot("");
        test::EngineTest::TearDown();
    }

    // Writes a file into the download folder.
    void Put(const std::string& rel, const std::string& bytes) const {
        // A failed ASSERT leaves just this helper, not the test that called it; the test goes on
        // with the file missing.
        ASSERT_TRUE(FileUtil::WriteAll(ResourceMgr::DataPath() + rel, bytes));
    }
    void PutBuiltIn(const std::string& rel, const std::string& bytes) const {
        dir.Write("app/Resources/" + rel, bytes);
        Resources::SetRoot((dir.path() / "app" / "Resources").string());
    }
    void PutManifest(const std::map<std::string, std::vector<std::string>>& deps,
                     const std::vector<std::string>& variants = {}) const {
        // The manifest is itself packed as an archive and bears the same name as the folder it
        // lies in.
        Put("StreamingAssets", ArchivePacker::BuildManifest(deps, variants));
    }
    static std::string Text(AssetArchive* a, const std::string& name) {
        TextAsset* t = a ? a->LoadAsset<TextAsset>(name) : nullptr;
        return t ? t->text() : "<none>";
    }

    // Declared before the manager and so destroyed after it: the files exist for as long as the
    // manager does.
    test::TempDir dir;
    ResourceMgr mgr;
};

TEST_F(ResourceMgrTest, DataPathIsTheDownloadFolderAndIsNotCreated) {
    std::string path = ResourceMgr::DataPath();
    // The slash at the end is part of the contract, as callers append relative names directly.
    EXPECT_EQ(path, (dir.path() / "data").string() + "/Downloads/StreamingAssets/");
    EXPECT_EQ(path, ResourceMgr::DataPath());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ResourceMgrTest, LoadsDependenciesFirstFromTheManifest) {
    PutManifest({{"a", {"b"}}, {"b", {"c"}}, {"c", {}}});
    for (const char* name : {"a", "b", "c"}) Put(name, test::TextArchive("t", name));

    AssetArchive* a = mgr.LoadBundle("a");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(mgr.ABManifest.Get(), nullptr);
    // b and c are cached now: their files may go.
    fs::remove(ResourceMgr::DataPath() + "b");
    fs::remove(ResourceMgr::DataPath() + "c");
    // With both files deleted, these two loads can succeed only from the cache, which proves that
    // loading a had brought in its whole chain.
    AssetArchive* b = mgr.LoadBundle("b");
    AssetArchive* c = mgr.LoadBundle("c");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Text(b, "t"), "b");
    // Objects are numbered as made: c, then b, then a.
    EXPECT_LT(c->GetInstanceID(), b->GetInstanceID());
    EXPECT_LT(b->GetInstanceID(), a->GetInstanceID());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(ResourceMgrTest, ADependencyCycleLoadsEachArchiveOnce) {
    // Each archive needs the other, so a load that simply followed the dependencies would never
    // end.
    PutManifest({{"x", {"y"}}, {"y", {"x"}}});
    Put("x", test::TextArchive("t", "x"));
    Put("y", test::TextArchive("t", "y"));
    // Taken after the files are written and before the first load, so the difference counts just
    // the objects that loading made.
    size_t before = ObjectRegistry::LiveCount();
    AssetArchive* x = mgr.LoadBundle("x");
    AssetArchive* y = mgr.LoadBundle("y");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    // The two archives and the manifest, nothing loaded twice.
    EXPECT_EQ(ObjectRegistry::LiveCount() - before, 3u);
    EXPECT_EQ(mgr.LoadBundle("x"), x);
    EXPECT_EQ(Text(x, "t"), "x");
    EXPECT_EQ(Text(y, "t"), "y");
}

TEST_F(ResourceMgrTest, WithoutAManifestEachNewArchiveLogsOnce) {
    Put("a", test::TextArchive("t", "a"));
    Put("b", test::TextArchive("t", "b"));
    ASSERT_NE(mgr.LoadBundle("a"), nullptr);
    // The archive is loaded all the same; the missing manifest costs its dependencies and one
    // logged error for each newly loaded archive.
    EXPECT_EQ(log.Formatted(), std::vector<std::string>{std::string("[E] ") + kNoManifest});
    ASSERT_NE(mgr.LoadBundle("a"), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u) << "a cached archive logs nothing";
    ASSERT_NE(mgr.LoadBundle("b"), nullptr);
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(mgr.ABManifest.Get(), nullptr);
}

TEST_F(ResourceMgrTest, AFailedLoadIsCachedAndAMissingFileIsNot) {
    // An empty manifest is enough to silence the message about a missing one, so the counts below
    // concern the archive alone.
    PutManifest({});
    EXPECT_EQ(mgr.LoadBundle("late"), nullptr);
    EXPECT_EQ(log.Lines().size(), 0u) << "a missing file is no error";
    Put("late", test::TextArchive("t", "late"));
    // The file has appeared since the first try, and the name loads without any reset because a
    // missing file was not remembered.
    EXPECT_EQ(Text(mgr.LoadBundle("late"), "t"), "late");

    Put("bad", "these bytes are no zip");
    EXPECT_EQ(mgr.LoadBundle("bad"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("cannot load archive bad"));
    Put("bad", test::TextArchive("t", "fixed"));
    // The file is good by now, but the failure is held in the cache under its name until that
    // entry is unloaded.
    EXPECT_EQ(mgr.LoadBundle("bad"), nullptr) << "not retried";
    // Forgetting the failure lets it load again.
    mgr.UnloadBundle("bad", false);
    EXPECT_EQ(Text(mgr.LoadBundle("bad"), "t"), "fixed");
}

TEST_F(ResourceMgrTest, NamesAreExactForArchivesAndLowerCasedForAssets) {
    PutManifest({});
    // The two names differ in case alone, so the test needs a file system that keeps such files
    // apart; elsewhere the second would overwrite the first.
    Put("ui/uilogin", test::TextArchive("UILogin", "lower"));
    Put("UI/UILogin", test::TextArchive("UILogin", "upper"));
    EXPECT_EQ(Text(mgr.LoadBundle("UI/UILogin"), "UILogin"), "upper");
    // The same name reaches the other file here: LoadAsset turns the archive path into lower case,
    // while LoadBundle takes it as given.
    auto* viaAsset = mgr.LoadAsset<TextAsset>("UI/UILogin", "UILogin");
    ASSERT_NE(viaAsset, nullptr);
    EXPECT_EQ(viaAsset->text(), "lower");
    EXPECT_NE(mgr.LoadBundle("ui/uilogin"), mgr.LoadBundle("UI/UILogin"));
    // The asset name is not lower-cased.
    EXPECT_EQ(mgr.LoadAsset<TextAsset>("UI/UILogin", "uilogin"), nullptr);
}

TEST_F(ResourceMgrTest, SceneObjectsComeFromTheArchiveOrTheBuiltInFallback) {
    PutBuiltIn("UI/UILogin.json", test::TemplateJson("UILogin"));
    SceneObject* view = mgr.LoadSceneObject("UI/UILogin", "UILogin");
    ASSERT_NE(view, nullptr);
    // The result is a live copy in the scene and not the template it was made from.
    EXPECT_FALSE(view->IsAsset());
    EXPECT_TRUE(view->activeInHierarchy());
    EXPECT_EQ(view->transform()->childCount(), 1);

    // An archive of that path wins even when it lacks the asset.
    PutManifest({});
    ArchivePacker other;
    other.AddTemplate("UIOther", test::TemplateJson("UIOther"));
    Put("ui/uilogin", other.Build());
    // The built-in file still has UILogin, but it is not asked once an archive exists at the path.
    // A package that leaves out an asset therefore hides the built-in one.
    EXPECT_EQ(mgr.LoadSceneObject("UI/UILogin", "UILogin"), nullptr);
    SceneObject* fromArchive = mgr.LoadSceneObject("UI/UILogin", "UIOther");
    ASSERT_NE(fromArchive, nullptr);
    EXPECT_NE(fromArchive->GetName().find("UIOther"), std::string::npos);

    // Nothing anywhere: none.
    EXPECT_EQ(mgr.LoadSceneObject("UI/Nowhere", "Nowhere"), nullptr);
}

// What error texts say of a miss: the archive that lacks the asset, or both files looked for.
TEST_F(ResourceMgrTest, SearchedPlacesNameTheFilesOfAMiss) {
    const TypeInfo& type = SceneObject::StaticType();
    const std::string data = ResourceMgr::DataPath(), root = Resources::Root();
    EXPECT_EQ(mgr.LoadAsset("UI/Nowhere", "Nowhere", type), nullptr);
    // Both places are named in lower case, just as they were searched. The ending .json belongs to
    // the type asked for.
    EXPECT_EQ(mgr.SearchedPlaces("UI/Nowhere", "Nowhere", type),
              "looked for " + data + "ui/nowhere and " + root + "/ui/nowhere.json");
    PutManifest({});
    ArchivePacker other;
    other.AddTemplate("UIOther", test::TemplateJson("UIOther"));
    Put("ui/uilogin", other.Build());
    EXPECT_EQ(mgr.LoadAsset("UI/UILogin", "UILogin", type), nullptr);
    EXPECT_EQ(mgr.SearchedPlaces("UI/UILogin", "UILogin", type),
              "the archive " + data + "ui/uilogin has no asset UILogin");
}

TEST_F(ResourceMgrTest, LoadSceneObjectOfAnotherKindOfAssetIsAnError) {
    PutManifest({});
    Put("ui/notes", test::TextArchive("notes", "text"));
    // The asset exists but is text, so this is an exception; an asset that cannot be found gives a
    // null pointer instead.
    EXPECT_THROW(mgr.LoadSceneObject("UI/Notes", "notes"), std::runtime_error);
}

TEST_F(ResourceMgrTest, TypedLoadsFallBackToBuiltInResources) {
    PutBuiltIn("Icon/Emoji.png", test::MakePng(8, 8));
    PutBuiltIn("Icon/Emoji/smile.png", test::MakePng(4, 4));
    // No archive: the built-in resource at the lower-cased path, the asset name unused.
    Texture2D* tex = mgr.LoadTexture("Icon/Emoji", "whatever");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 8);
    ASSERT_NE(mgr.LoadSprite("Icon/Emoji", "whatever"), nullptr);
    // Two sprites: the image Emoji.png itself and smile.png in the folder of the same name.
    EXPECT_EQ(mgr.LoadAllSprites("Icon/Emoji").size(), 2u);
    EXPECT_TRUE(mgr.LoadAllSprites("Icon/None").empty());

    // With the archive: its sprites, in index order.
    PutManifest({});
    Put("icon/emoji", test::SamplePacker().Build());
    std::vector<Sprite*> sprites = mgr.LoadAllSprites("Icon/Emoji");
    ASSERT_EQ(sprites.size(), 2u);
    // Index order and not alphabetical order, in which btn_cancel would come first.
    EXPECT_EQ(sprites[0]->GetName(), "btn_ok");
    EXPECT_EQ(sprites[1]->GetName(), "btn_cancel");
    // The general and the typed load must hand out the same object, not two copies of the texture.
    EXPECT_EQ(mgr.LoadUObject("Icon/Emoji", "atlas"), mgr.LoadTexture("Icon/Emoji", "atlas"));
}

TEST_F(ResourceMgrTest, KeepListSurvivesACacheUnloadThatSparesIt) {
    PutManifest({});
    Put("keep", test::TextArchive("t", "keep"));
    Put("drop", test::TextArchive("t", "drop"));
    mgr.AddWhiteBundle("keep");
    // Added twice and removed once at the end: the list holds a name or does not, without
    // counting.
    mgr.AddWhiteBundle("keep");
    EXPECT_TRUE(mgr.HasWhiteBundle("keep"));
    EXPECT_FALSE(mgr.HasWhiteBundle("Keep"));

    // Held as Ref because it turns false when its object is destroyed; a plain pointer could not
    // be checked after the unload.
    Ref<AssetArchive> keep = mgr.LoadBundle("keep");
    Ref<AssetArchive> drop = mgr.LoadBundle("drop");
    Ref<TextAsset> keptText = keep->LoadAsset<TextAsset>("t");
    Ref<TextAsset> droppedText = drop->LoadAsset<TextAsset>("t");

    // With false the archives on the keep list stay loaded, so the same pointers come back below.
    // The others are unloaded, but the objects already loaded from them live on.
    mgr.UnloadBundleCache(false);
    EXPECT_EQ(mgr.LoadBundle("keep"), keep.Get());
    EXPECT_EQ(mgr.LoadAsset<TextAsset>("keep", "t"), keptText.Get());
    EXPECT_FALSE(drop) << "unloaded";
    EXPECT_TRUE(droppedText) << "objects loaded from it stay";
    AssetArchive* reloaded = mgr.LoadBundle("drop");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded->LoadAsset<TextAsset>("t"), droppedText.Get()) << "a new load makes new objects";

    // With true the keep list gives no protection, yet its entries remain and count again for
    // later loads.
    mgr.UnloadBundleCache(true);
    EXPECT_FALSE(keep);
    EXPECT_TRUE(mgr.HasWhiteBundle("keep")) << "the keep list itself stays";
    mgr.RemoveWhiteBundle("keep");
    EXPECT_FALSE(mgr.HasWhiteBundle("keep"));
}

TEST_F(ResourceMgrTest, UnloadBundleWithAndWithoutItsObjects) {
    PutManifest({});
    Put("a", test::SamplePacker().Build());
    for (bool destroyObjects : {false, true}) {
        SCOPED_TRACE(destroyObjects);
        Ref<AssetArchive> archive = mgr.LoadBundle("a");
        ASSERT_TRUE(archive);
        Ref<Sprite> sprite = archive->LoadAsset<Sprite>("btn_ok");
        mgr.UnloadBundle("a", destroyObjects);
        EXPECT_FALSE(archive);
        // The archive goes in both cases; the flag decides whether the sprite loaded from it goes
        // too.
        EXPECT_EQ(sprite.IsSet(), !destroyObjects);
        EXPECT_NE(mgr.LoadBundle("a"), nullptr) << "forgotten, so loaded anew";
        // Clears the cache entry and its objects so that the next round starts with a new archive.
        mgr.UnloadBundle("a", true);
    }
    mgr.UnloadBundle("never-loaded", true);
}

TEST_F(ResourceMgrTest, ManifestSurvivesTheUnloadOfItsArchiveAndReloadsOnRequest) {
    // No file is ever written for b, and a still loads: a missing dependency does not stop the
    // archive that names it.
    PutManifest({{"a", {"b"}}});
    Put("a", test::TextArchive("t", "a"));
    ASSERT_NE(mgr.LoadBundle("a"), nullptr);
    Ref<ArchiveManifest> first = mgr.ABManifest;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetDirectDependencies("a"), std::vector<std::string>{"b"});

    // New files arrive: nothing changes until asked.
    PutManifest({{"a", {"c"}}});
    // This load finds no archive, and a manifest that is already held is not read again because of
    // it, even though the file has changed.
    mgr.LoadBundle("z");
    EXPECT_EQ(mgr.ABManifest.Get(), first.Get());
    // ReInit is the way to take up a new manifest: the held object is replaced by another one with
    // the new dependencies.
    mgr.ReInit();
    ASSERT_TRUE(mgr.ABManifest);
    EXPECT_NE(mgr.ABManifest.Get(), first.Get());
    EXPECT_EQ(mgr.ABManifest->GetDirectDependencies("a"), std::vector<std::string>{"c"});

    // A damaged or missing manifest archive keeps the manifest held.
    Ref<ArchiveManifest> held = mgr.ABManifest;
    Put("StreamingAssets", "broken");
    mgr.LoadABManifest();
    EXPECT_EQ(mgr.ABManifest.Get(), held.Get());
    EXPECT_TRUE(log.ContainsSubstring("cannot load the manifest archive"));
    // A sound archive without a manifest in it is a different failure from a damaged file and has
    // its own message; both leave the held manifest in place.
    Put("StreamingAssets", test::TextArchive("t", "no manifest in here"));
    mgr.LoadABManifest();
    EXPECT_EQ(mgr.ABManifest.Get(), held.Get());
    EXPECT_TRUE(log.ContainsSubstring("holds no ArchiveManifest"));
    fs::remove(ResourceMgr::DataPath() + "StreamingAssets");
    mgr.LoadABManifest();
    EXPECT_EQ(mgr.ABManifest.Get(), held.Get());
}

TEST_F(ResourceMgrTest, ABrokenManifestIsLoggedOnceUntilItsFileChanges) {
    Put("StreamingAssets", "broken");
    Put("a", test::TextArchive("t", "a"));
    Put("b", test::TextArchive("t", "b"));
    Put("c", test::TextArchive("t", "c"));
    auto count = [&](const std::string& text) {
        size_t n = 0;
        // The comparison gives 0 or 1, so the sum is the number of log lines that contain the
        // text.
        for (const LogCapture::Line& l : log.Lines()) n += l.text.find(text) != std::string::npos;
        return n;
    };
    ASSERT_NE(mgr.LoadBundle("a"), nullptr);
    ASSERT_NE(mgr.LoadBundle("b"), nullptr);
    // Two loads met the same broken file, but it was reported once; the file has to change before
    // it is tried again.
    EXPECT_EQ(count("cannot load the manifest archive"), 1u);
    EXPECT_EQ(count(kNoManifest), 2u) << "each archive still says it has no manifest";

    // A new manifest file is read at the next load.
    PutManifest({{"c", {"a"}}});
    ASSERT_NE(mgr.LoadBundle("c"), nullptr);
    ASSERT_TRUE(mgr.ABManifest);
    EXPECT_EQ(mgr.ABManifest->GetDirectDependencies("c"), std::vector<std::string>{"a"});
    EXPECT_EQ(count("cannot load the manifest archive"), 1u);
}

TEST_F(ResourceMgrTest, VariantDependenciesFollowThePreferredSuffix) {
    struct Case {
        // The order is the order of preference. With {"xx", "hd"} and ui/atlas.sd listed, sd is
        // not active and no xx variant exists, so ui/atlas.hd is taken. With {"xx"} alone nothing
        // fits and the listed name stays.
        std::vector<std::string> active;
        const char* loaded;
    } cases[] = {
        {{}, "ui/atlas.sd"},  // no active variants: the name as listed
        {{"hd", "sd"}, "ui/atlas.hd"}, {{"sd", "hd"}, "ui/atlas.sd"},
        {{"xx", "hd"}, "ui/atlas.hd"},  // suffixes not active do not count
        {{"xx"}, "ui/atlas.sd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loaded);
        // A manager for each case, since archives cached under one list of variants would spoil
        // the next.
        ResourceMgr m;
        ResourceMgrTestAccess::Variants(m) = c.active;
        // ui/other.hd has a wanted suffix but another base name, so it must not be chosen in place
        // of the atlas.
        PutManifest(
            {{"ui/main", {"ui/atlas.sd"}}, {"ui/atlas.sd", {}}, {"ui/atlas.hd", {}}, {"ui/other.hd", {}}},
            {"ui/atlas.sd", "ui/atlas.hd", "ui/other.hd"});
        Put("ui/main", test::TextArchive("t", "main"));
        Put("ui/atlas.sd", test::TextArchive("t", "sd"));
        Put("ui/atlas.hd", test::TextArchive("t", "hd"));
        ASSERT_NE(m.LoadBundle("ui/main"), nullptr);
        // The dependency loaded is cached under its remapped name; the other is not loaded.
        fs::remove(ResourceMgr::DataPath() + "ui/atlas.sd");
        fs::remove(ResourceMgr::DataPath() + "ui/atlas.hd");
        std::string other = std::string(c.loaded) == "ui/atlas.hd" ? "ui/atlas.sd" : "ui/atlas.hd";
        EXPECT_NE(m.LoadBundle(c.loaded), nullptr);
        // Its file is gone, so a null result shows that this variant had not been loaded along
        // with the main archive.
        EXPECT_EQ(m.LoadBundle(other), nullptr);
    }
}

TEST_F(ResourceMgrTest, NamesThatLeaveTheDownloadFolderAreRefused) {
    // A good archive one level above the download folder: were the name accepted, the load would
    // succeed, so the null result must come from the refusal.
    dir.Write("data/Downloads/secret", test::TextArchive("t", "secret"));
    PutManifest({{"a", {"../secret"}}});
    Put("a", test::TextArchive("t", "a"));
    EXPECT_EQ(mgr.LoadBundle("../secret"), nullptr);
    EXPECT_EQ(mgr.LoadBundle("/etc/passwd"), nullptr);
    EXPECT_NE(mgr.LoadBundle("a"), nullptr);
    // Two direct loads and the dependency of a. That archive itself is still loaded, only without
    // the refused one.
    EXPECT_EQ(log.Count(LogLevel::Error), 3) << "each refusal is logged";
    EXPECT_EQ(mgr.LoadText("../secret", ""), std::nullopt);
}

TEST_F(ResourceMgrTest, LoadTextPrefersTheDownloadFolder) {
    PutBuiltIn("Config/Server.txt", "built-in");
    EXPECT_EQ(mgr.LoadText("Config/Server", ".txt"), "built-in");
    Put("Config/Server.txt", "downloaded");
    EXPECT_EQ(mgr.LoadText("Config/Server", ".txt"), "downloaded");
    EXPECT_EQ(mgr.LoadText("Config/None", ".txt"), std::nullopt);

    struct Case {
        const char* what;
        // The file's bytes and the text expected from them. Some literals are split because a hex
        // escape takes in all hex digits that follow: written in one piece, the b after \xFF would
        // become part of the number.
        std::string bytes, text;
    } cases[] = {
        {"a byte-order mark dropped", "\xEF\xBB\xBFok", "ok"},
        {"valid UTF-8 kept", "\xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80",
         "\xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80"},
        {"a stray byte replaced",
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        // One replacement for the whole cut sequence, as every text file of the app is read.
        {"a cut sequence replaced", "a\xE4\xBD", "a\xEF\xBF\xBD"},
        {"an overlong form replaced", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate replaced", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is overwritten for each case, so the test also relies on texts being read
        // anew and not kept by the manager.
        Put("t.txt", c.bytes);
        EXPECT_EQ(mgr.LoadText("t", ".txt"), c.text);
    }
    mgr.SaveTextFile("x", ResourceMgr::DataPath() + "saved.txt");
    EXPECT_FALSE(fs::exists(ResourceMgr::DataPath() + "saved.txt"));
}

TEST_F(ResourceMgrTest, TemplateAssetReferencesLoadThroughTheManager) {
    // The type must be known before the template is loaded, since the JSON names it just by its
    // text "SpriteHolder".
    ComponentRegistry::Register<SpriteHolder>();
    PutManifest({{"ui/panel", {"icon/emoji"}}});
    Put("icon/emoji", test::SamplePacker().Build());
    ArchivePacker panel;
    panel.AddTemplate("Panel", test::TemplateJson("Panel", R"([{"type": "SpriteHolder", "fields":
        {"sprite": {"asset": "Icon/Emoji", "name": "btn_cancel"}}}])"));
    Put("ui/panel", panel.Build());

    // This test uses the shared manager and not the fixture's own: references inside a template
    // are resolved through the shared one, and the comparison below expects the same sprite object
    // from both ways.
    SceneObject* view = ResourceMgr::Instance()->LoadSceneObject("UI/Panel", "Panel");
    ASSERT_NE(view, nullptr);
    auto* holder = view->GetComponent<SpriteHolder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->sprite);
    EXPECT_EQ(holder->sprite->GetName(), "btn_cancel");
    EXPECT_EQ(holder->sprite.Get(), ResourceMgr::Instance()->LoadSprite("Icon/Emoji", "btn_cancel"));
    // The shared manager outlives the test, so what it cached from this temporary folder is
    // unloaded here together with its objects.
    ResourceMgr::Instance()->UnloadBundleCache(true);
}

}  // namespace
}  // namespace gh
