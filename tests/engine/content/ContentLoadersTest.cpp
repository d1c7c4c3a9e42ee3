/*
 * Runs Resources::Load and LoadAll against real files that the fixture writes into a temporary
 * folder before each test. SetUp builds a template, images, a sound and texts there and makes that
 * folder the resources root. The tests then ask for them by path and check the type, name and
 * identity of what comes back. The root is shared static state, so TearDown has to set it again
 * after each test.
 */
#include <gtest/gtest.h>

#include "ArchiveFixtures.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Resources.h"
#include "engine/content/TextAsset.h"
#include "engine/render/Sprite.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// The built-in resources folder serving the asset types of archives, found by lower-cased paths.
class ContentLoadersTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        dir.Write("UI/UILogin.json", test::TemplateJson("UILogin"));
        dir.Write("Icon/Emoji.png", test::MakePng(8, 4));
        dir.Write("Icon/Flags/cn.png", test::MakePng(2, 2));
        dir.Write("Icon/readme.txt", "not an image");
        // 800 samples in one channel at 8000 per second last 800 / 8000 = 0.1 s, the length the
        // sound test expects.
        dir.Write("Sound/Click.wav", AudioClip::Create("c", 800, 1, 8000)->EncodeToWAV());
        dir.Write("Lua/Main.lua", "print('hi')");
        dir.Write("Data/table.dat", "raw");
        Resources::SetRoot(dir.str());
    }
    void TearDown() override {
        // Done while dir still exists, since members are destroyed only after TearDown.
        Resources::SetRoot("");
        test::EngineTest::TearDown();
    }
    test::TempDir dir;
};

TEST_F(ContentLoadersTest, EachTypeLoadsFromItsOwnExtensions) {
    Texture2D* tex = Resources::Load<Texture2D>("icon/emoji");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->width(), 8);
    EXPECT_EQ(tex->GetName(), "Emoji");

    Sprite* sprite = Resources::Load<Sprite>("icon/emoji");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 8, 4));
    // Taken before the unload, because the sprite can't be asked for its texture afterwards; the
    // Ref then tests false once the texture is destroyed.
    Ref<Texture2D> own = sprite->texture();
    Resources::UnloadAsset(sprite);
    EXPECT_FALSE(own) << "a whole-image sprite takes its texture with it";

    AudioClip* clip = Resources::Load<AudioClip>("sound/click");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);

    TextAsset* script = Resources::Load<TextAsset>("lua/main");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->text(), "print('hi')");
}

TEST_F(ContentLoadersTest, AnyObjectMeansTheTypeTheFileIs) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"ui/uilogin", "SceneObject"}, {"icon/emoji", "Texture2D"},     {"sound/click", "AudioClip"},
        {"Lua/Main.lua", "TextAsset"}, {"data/table.dat", "TextAsset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Object* o = Resources::Load(c.path, Object::StaticType());
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->GetTypeName(), c.type);
    }
    EXPECT_EQ(Resources::Load("ui/none", Object::StaticType()), nullptr);
    // Reading a script as "any object" must not try it as a template first.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // The same file asked for as its type and as any object is one asset.
    EXPECT_EQ(Resources::Load<SceneObject>("ui/uilogin"),
              Resources::Load("ui/uilogin", Object::StaticType()));
}

TEST_F(ContentLoadersTest, LoadAllTakesTheFileAndTheFolderBelowInPathOrder) {
    // Icon/readme.txt matches the folder but gives no sprite, hence two results. Ordering by
    // lower-cased name alone would put cn before Emoji; by path, icon/emoji precedes
    // icon/flags/cn.
    std::vector<Sprite*> all = Resources::LoadAll<Sprite>("icon");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->GetName(), "Emoji");
    EXPECT_EQ(all[1]->GetName(), "cn");

    std::vector<Sprite*> one = Resources::LoadAll<Sprite>("icon/emoji");
    ASSERT_EQ(one.size(), 1u);
    // Pointer equality: the second call hands back the sprite already loaded, not a new one.
    EXPECT_EQ(one[0], all[0]);
    EXPECT_TRUE(Resources::LoadAll<Sprite>("nothing/here").empty());
    EXPECT_TRUE(Resources::LoadAll<Sprite>("../outside").empty());
}

}  // namespace
}  // namespace gh
