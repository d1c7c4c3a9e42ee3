/*
 * Loads archives from bytes in memory and checks both what they hand out and what is refused. Good
 * archives come from ArchivePacker; faulty ones are put together by Zip, by RawZip, which can
 * declare false sizes, or by changing finished bytes. Faults in the zip or its index refuse the
 * whole archive, while an asset that does not decode fails alone when it is asked for. Further
 * tests cover the size limits, unloading and randomly damaged input.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "ArchiveFixtures.h"
#include "ArchivePacker.h"
#include "ZipWriter.h"
#include "engine/content/AssetArchive.h"
#include "engine/content/TextAsset.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using nlohmann::json;

// Zip headers store integers lowest byte first: Le(20, 2) gives 14 00.
std::string Le(uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// A stored zip written by hand, so the sizes it declares can lie.
struct RawEntry {
    std::string name, data;
    // Both go into the headers as given and are not worked out from data, so a case has to set
    // them itself.
    uint32_t crc = 0, declaredSize = 0;
};
// Writes the local headers with their data, then the central directory, then the end record.
// Readers start from the end record and follow the offsets back, so these must be right even when
// the sizes are not.
std::string RawZip(const std::vector<RawEntry>& entries) {
    std::string out, central;
    for (const RawEntry& e : entries) {
        // Taken before anything is appended, as the central record has to point at the start of
        // the local header.
        uint32_t offset = static_cast<uint32_t>(out.size());
        // The fields that local and central headers share, in the same order: version, flags,
        // method 0 for stored, time, date, checksum, packed and unpacked size, name length, extra
        // length. The date 0x21 is 1 January 1980, the earliest a zip can hold.
        std::string common = Le(20, 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0x21, 2) + Le(e.crc, 4) +
                             Le(e.declaredSize, 4) + Le(e.declaredSize, 4) +
                             Le(static_cast<uint32_t>(e.name.size()), 2) + Le(0, 2);
        out += Le(0x04034b50, 4) + common + e.name + e.data;
        // The central record puts one more version field before the shared part, and comment
        // length, disk number, attributes and local offset after it.
        central += Le(0x02014b50, 4) + Le(20, 2) + common + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 4) +
                   Le(offset, 4) + e.name;
    }
    uint32_t cdOffset = static_cast<uint32_t>(out.size());
    out += central;
    // The entry count appears twice, once for this disk and once for the whole archive.
    out += Le(0x06054b50, 4) + Le(0, 2) + Le(0, 2) + Le(static_cast<uint32_t>(entries.size()), 2) +
           Le(static_cast<uint32_t>(entries.size()), 2) + Le(static_cast<uint32_t>(central.size()), 4) +
           Le(cdOffset, 4) + Le(0, 2);
    return out;
}

// The format can be replaced, to write an index of a version the reader does not accept.
std::string IndexOf(const json& assets, const std::string& format = "gamehost.archive/1") {
    return json{{"format", format}, {"assets", assets}}.dump();
}

// Takes a list and not a map, so that names can repeat and entries keep their order. With deflate
// off the contents stay readable in the result, which lets a test find and change them.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& files, bool deflate = true) {
    ZipWriter z(deflate);
    for (const auto& [name, bytes] : files) z.Add(name, bytes);
    return z.Finish();
}

// Lists one asset, so a zip using it has to hold t.txt to be complete.
const json kTextAsset = json::array({{{"name", "t"}, {"type", "TextAsset"}, {"entry", "t.txt"}}});

class AssetArchiveTest : public test::EngineTest {
protected:
    void TearDown() override {
        // The limits are shared by all archives, so a test that lowers them would otherwise affect
        // the tests after it.
        AssetArchive::limits() = {};
        test::EngineTest::TearDown();
    }
};

// A template's warnings name the archive and its entry, then the JSON path of the field.
TEST_F(AssetArchiveTest, TemplateWarningsNameTheArchiveAndTheEntry) {
    // fontSize is a string where a number is expected. This costs only the field: the template
    // still loads below.
    const char* doc = R"({"format": "gamehost.template/1", "root": {"name": "UIBad",
        "components": [{"type": "Text", "fields": {"fontSize": "big"}}]}})";
    std::string error;
    AssetArchive* archive = AssetArchive::LoadFromMemory(
        Zip({{"index.json",
              IndexOf({{{"name", "UIBad"}, {"type", "SceneObject"}, {"entry", "UI/UIBad.json"}}})},
             {"UI/UIBad.json", doc}}),
        &error);
    ASSERT_NE(archive, nullptr) << error;
    // Set before the first LoadAsset, because the template is read on demand and the warning
    // carries the name the archive has by then.
    archive->SetName("ui/uibad");
    ASSERT_NE(archive->LoadAsset<SceneObject>("UIBad"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Template ui/uibad/UI/UIBad.json: /root/components/0/fields/fontSize: "
                             "expected a number, found string; the field keeps its value"))
        << ::testing::PrintToString(log.Formatted());
}

TEST_F(AssetArchiveTest, LoadsEveryKindOfAssetThePackerWrites) {
    std::string error;
    AssetArchive* archive = AssetArchive::LoadFromMemory(test::SamplePacker().Build(), &error);
    ASSERT_NE(archive, nullptr) << error;
    EXPECT_EQ(archive->GetAllAssetNames(),
              (std::vector<std::string>{"UILogin", "atlas", "btn_ok", "btn_cancel", "notes"}));

    Texture2D* atlas = archive->LoadAsset<Texture2D>("atlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->width(), 64);
    EXPECT_EQ(atlas->height(), 32);
    // MakePng stores the coordinates in red and green, so a flipped or shifted image would show up
    // as another colour.
    EXPECT_EQ(atlas->GetPixel32(5, 7), Color32(5, 7, 50, 255));

    std::vector<Sprite*> sprites = archive->LoadAllAssets<Sprite>();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0]->GetName(), "btn_ok");
    EXPECT_EQ(sprites[1]->GetName(), "btn_cancel");
    EXPECT_EQ(sprites[0]->rect(), Rect(0, 0, 32, 32));
    EXPECT_EQ(sprites[0]->border(), Vector4(1, 2, 3, 4));
    EXPECT_EQ(sprites[1]->rect(), Rect(32, 0, 32, 16));
    EXPECT_EQ(sprites[1]->pivot(), Vector2(0, 1));
    // One decode of the image serves the texture and both sprites.
    EXPECT_EQ(sprites[0]->texture(), atlas);
    EXPECT_EQ(sprites[1]->texture(), atlas);

    auto* root = archive->LoadAsset<SceneObject>("UILogin");
    ASSERT_NE(root, nullptr);
    // A loaded template is an asset and not part of the scene, hence inactive in the hierarchy.
    // Its one child is the one TemplateJson writes.
    EXPECT_TRUE(root->IsAsset());
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_EQ(root->transform()->childCount(), 1);

    auto* notes = archive->LoadAsset<TextAsset>("notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->text(), "hello");

    // Asking again gives the same objects; a name of another type gives none; Object takes any type.
    EXPECT_EQ(archive->LoadAsset<Texture2D>("atlas"), atlas);
    EXPECT_EQ(archive->LoadAsset<Texture2D>("notes"), nullptr);
    EXPECT_EQ(archive->LoadAsset<Texture2D>("absent"), nullptr);
    // Asked for as Object, the name alone decides, and the object is the one handed out before as
    // a Sprite.
    EXPECT_EQ(archive->LoadAsset("btn_ok", Object::StaticType()), sprites[0]);
    // The template, the texture, two sprites and the text.
    EXPECT_EQ(archive->LoadAllAssets(Object::StaticType()).size(), 5u);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AssetArchiveTest, RefusesWhatIsNoReadableArchive) {
    std::string index = IndexOf(kTextAsset);
    // Stored without compression, so that "some text" can be found in the bytes to change or cut
    // them there.
    std::string stored = Zip({{"index.json", index}, {"t.txt", "some text here"}}, false);
    std::string flipped = stored;
    // Turns the m of "some" into M. The length stays the same, so only the checksum can reveal it.
    flipped[flipped.find("some text") + 2] ^= 0x20;
    std::string withLink;
    {
        ZipWriter z;
        z.Add("index.json", index);
        z.Add("t.txt", "x");
        z.AddLink("link", "/etc/passwd");
        withLink = z.Finish();
    }
    // The reason is a fragment of the expected message. It shows that a case fails for its own
    // fault and not for an earlier one, while the wording around it stays free to change.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "empty"},
        {"garbage", std::string(500, '\x5a'), "zip"},
        {"a zip without an index", Zip({{"t.txt", "x"}}), "no index.json"},
        {"an index of another version",
         Zip({{"index.json", IndexOf(kTextAsset, "gamehost.archive/2")}, {"t.txt", "x"}}), "format"},
        {"an index without a format", Zip({{"index.json", R"({"assets": []})"}}), "format"},
        {"an index that is no JSON", Zip({{"index.json", "{not json"}}), "JSON"},
        {"an asset without a name",
         Zip({{"index.json", IndexOf(json::array({{{"type", "TextAsset"}, {"entry", "t"}}}))}, {"t", ""}}),
         "no name"},
        {"an asset list of the wrong kind",
         Zip({{"index.json", R"({"format": "gamehost.archive/1", "assets": {}})"}}), "asset list"},
        {"an entry the zip lacks", Zip({{"index.json", index}}), "does not hold"},
        {"an index entry leaving the archive",
         Zip({{"index.json",
               IndexOf(json::array({{{"name", "t"}, {"type", "TextAsset"}, {"entry", "../t.txt"}}}))}}),
         "outside"},
        {"a zip entry with ..", Zip({{"index.json", index}, {"t.txt", "x"}, {"../../evil", "x"}}), "leaves"},
        {"an absolute zip entry", Zip({{"index.json", index}, {"t.txt", "x"}, {"/tmp/evil", "x"}}), "leaves"},
        {"one entry twice", Zip({{"index.json", index}, {"t.txt", "x"}, {"t.txt", "y"}}), "twice"},
        {"a link entry", withLink, "not a file"},
        {"a zip cut inside an entry", stored.substr(0, stored.find("some text") + 4), ""},
        {"a byte changed in stored data", flipped, "damaged"},
        {"declared sizes far beyond the data", RawZip({{"index.json", index, 0, 0xFFFFFF00u}}), ""},
        {"a declared size shorter than the data", RawZip({{"index.json", index, 0, 4}}), ""},
    };
    // Each refusal has to return null and give a message; a partly loaded archive is not an
    // accepted result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(AssetArchive::LoadFromMemory(c.bytes, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(AssetArchiveTest, DecompressedSizeIsBoundedWhateverTheZipDeclares) {
    // The real size is what counts, so a tiny zip can still exceed a limit.
    std::string big(4000, 'a');  // deflates to a few bytes
    std::string two = Zip({{"index.json", IndexOf(kTextAsset)}, {"t.txt", big}, {"u.txt", big}});
    // Below the 4000 bytes of one text, so a single entry is already too much.
    AssetArchive::limits().maxEntryBytes = 3000;
    std::string error;
    EXPECT_EQ(AssetArchive::LoadFromMemory(two, &error), nullptr);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;

    // Back to the defaults first, so that the total is the only lowered limit in the next check.
    AssetArchive::limits() = {};
    // Either text fits into 6000, but together they take 8000. u.txt counts although the index
    // does not name it.
    AssetArchive::limits().maxTotalBytes = 6000;
    EXPECT_EQ(AssetArchive::LoadFromMemory(two, &error), nullptr);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;

    // The same bytes load with the default limits, so both refusals came from the lowered ones.
    AssetArchive::limits() = {};
    EXPECT_NE(AssetArchive::LoadFromMemory(two, &error), nullptr) << error;
}

TEST_F(AssetArchiveTest, AnAssetThatDoesNotDecodeIsNoneWhileTheOthersLoad) {
    ArchivePacker p;
    p.AddTexture("atlas", test::MakePng(16, 16));
    // From x = 8 and 16 wide, the sprite would end at 24 in an image of 16.
    p.AddSprite("outside", "atlas.png", Rect(8, 8, 16, 4));
    // A pivot given as a word where numbers are needed; the image itself is good, so only this
    // sprite fails.
    p.Add("badPivot", "Sprite", "atlas.png", {}, {{"pivot", "middle"}});
    // Starts with the PNG signature, so a check of the first bytes alone would let it through.
    p.AddTexture("broken", "\x89PNG\r\n\x1a\n but no more");
    p.AddTemplate("oldTemplate", R"({"format": "gamehost.template/0", "root": {"name": "X"}})");
    p.AddAudio("noise", "not a wav");
    // Unlike the others, an unknown type is noticed when the archive loads: the asset is logged
    // and left out, and Contains does not find it.
    p.Add("future", "Hologram", "h.bin", "...");
    p.AddText("fine", "ok");
    AssetArchive* archive = AssetArchive::LoadFromMemory(p.Build());
    ASSERT_NE(archive, nullptr);
    EXPECT_TRUE(log.ContainsSubstring("unknown type Hologram"));
    EXPECT_FALSE(archive->Contains("future"));

    // These pass loading and fail only when asked for. The quotes in the search keep a name from
    // matching inside other text.
    for (const char* name : {"outside", "badPivot", "broken", "oldTemplate", "noise"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(archive->LoadAsset(name, Object::StaticType()), nullptr);
        EXPECT_TRUE(log.ContainsSubstring(std::string("'") + name + "'"));
    }
    int errors = log.Count(LogLevel::Error);
    // One error for each name in the loop.
    EXPECT_EQ(errors, 5);
    // A failure is remembered: asking again neither decodes nor logs again.
    EXPECT_EQ(archive->LoadAsset("outside", Object::StaticType()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), errors);

    EXPECT_NE(archive->LoadAsset<TextAsset>("fine"), nullptr);
    EXPECT_NE(archive->LoadAsset<Texture2D>("atlas"), nullptr);
    // Only the atlas and the text are left; the failed assets are skipped and not returned as
    // null.
    EXPECT_EQ(archive->LoadAllAssets(Object::StaticType()).size(), 2u);
}

TEST_F(AssetArchiveTest, UnloadKeepsOrDestroysWhatWasLoaded) {
    for (bool destroyObjects : {false, true}) {
        SCOPED_TRACE(destroyObjects);
        AssetArchive* archive = AssetArchive::LoadFromMemory(test::SamplePacker().Build());
        ASSERT_NE(archive, nullptr);
        // Ref notices when its object is destroyed, so these can be checked after Unload, where a
        // plain pointer could not.
        Ref<Sprite> sprite = archive->LoadAsset<Sprite>("btn_ok");
        // Reached through the sprite and not asked for by name, yet it has to share the fate of
        // the other loaded objects.
        Ref<Texture2D> texture = sprite->texture();
        Ref<SceneObject> root = archive->LoadAsset<SceneObject>("UILogin");
        Ref<AssetArchive> ref = archive;
        archive->Unload(destroyObjects);
        // The archive object itself goes in both cases; the flag decides only about the assets.
        EXPECT_FALSE(ref);
        EXPECT_EQ(sprite.IsSet(), !destroyObjects);
        EXPECT_EQ(texture.IsSet(), !destroyObjects);
        EXPECT_EQ(root.IsSet(), !destroyObjects);
        // Kept assets keep their links too: the sprite still has its texture without the archive.
        if (sprite) {
            EXPECT_EQ(sprite->texture(), texture.Get());
        }
        // The unloaded archive hands out nothing more.
        EXPECT_EQ(archive->LoadAsset<TextAsset>("notes"), nullptr);
        // Comes after the last call through archive, which Unload has already destroyed.
        ObjectRegistry::FreeDead();
    }
}

TEST_F(AssetArchiveTest, AnyBytesGiveAnArchiveOrNoneWithoutHarm) {
    ArchivePacker p = test::SamplePacker();
    // The explicit length keeps the zero bytes, at the first of which the text would otherwise
    // end.
    p.AddAudio(
        "click",
        std::string(
            "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0",
            44));
    std::vector<std::string> seeds = {p.Build()};
    {
        // A second archive with the same index but uncompressed contents, so that damage lands
        // directly in the JSON and image bytes. The names written here must match the entries in
        // p's index, or the archive would be refused before any damage is done.
        ZipWriter stored(false);
        stored.Add("index.json", p.index().Serialize());
        stored.Add("UILogin.json", test::TemplateJson("UILogin"));
        stored.Add("atlas.png", test::MakePng(64, 32));
        stored.Add("notes.txt", "hello");
        stored.Add("click.wav", std::string(44, '\0'));
        seeds.push_back(stored.Finish());
    }
    // A fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 rng(20240611);
    int loaded = 0;
    for (const std::string& seed : seeds) {
        for (int round = 0; round < 300; ++round) {
            std::string bytes = seed;
            // Of the 300 rounds for each seed, 60 cut the archive short and 240 overwrite bytes.
            if (round % 5 == 4) {
                // The remainder is at most one less than the size, so something is always cut, and
                // sometimes nothing is left.
                bytes.resize(rng() % bytes.size());
            } else {
                // One to six bytes are overwritten. A position can be drawn twice and a new value
                // can equal the old one.
                int flips = 1 + static_cast<int>(rng() % 6);
                for (int i = 0; i < flips; ++i) bytes[rng() % bytes.size()] = static_cast<char>(rng());
            }
            // Either outcome is accepted here; the test is that neither loading nor decoding
            // crashes.
            if (AssetArchive* a = AssetArchive::LoadFromMemory(bytes)) {
                ++loaded;
                // Assets are decoded on demand, so without this call the damaged contents would
                // hardly be looked at.
                a->LoadAllAssets(Object::StaticType());
                a->Unload(true);
            }
            // Frees the destroyed objects after each round, so they do not pile up over 600
            // rounds.
            ObjectRegistry::FreeDead();
        }
    }
    // Some damage falls where nothing checks it (time stamps, extra fields): those archives still load.
    EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace gh
