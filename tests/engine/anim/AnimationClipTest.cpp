/*
 * Checks that clip JSON is turned into an AnimationClip with a length and a loop flag, or refused
 * with an error. The first test calls the parser directly; the second sends the same kind of text
 * through a resource folder and through a packed archive, where the clip is asked for by name.
 */
#include <gtest/gtest.h>

#include "ArchivePacker.h"
#include "engine/anim/AnimationClip.h"
#include "engine/content/AssetArchive.h"
#include "engine/content/Resources.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class AnimationClipTest : public test::EngineTest {};

TEST_F(AnimationClipTest, AClipIsALengthAndAWrap) {
    // A missing "length" gives 1 and a missing "loop" gives false, but a value that is present and
    // wrong is refused, not replaced by the default.
    struct Case {
        const char* json;
        float length;  // 0: refused
        bool loop;
    } cases[] = {
        {R"({"format": "gamehost.clip/1", "length": 0.75, "loop": true})", 0.75f, true},
        {R"({"format": "gamehost.clip/1"})", 1, false},
        {R"({"format": "gamehost.clip/1", "length": -1})", 0, false},
        {R"({"format": "gamehost.clip/1", "loop": "yes"})", 0, false},
        {R"({"length": 1})", 0, false},
        {"clip", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        AnimationClip* clip = AnimationClip::FromJson(c.json, "Walk", &error);
        // No accepted case has length 0, so 0 can mark the refused ones. They must give both a
        // null clip and a message.
        if (c.length == 0) {
            EXPECT_EQ(clip, nullptr);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->GetName(), "Walk");
        EXPECT_FLOAT_EQ(clip->length(), c.length);
        EXPECT_EQ(clip->isLooping(), c.loop);
        // The caller owns the parsed clip, so each accepted one is destroyed before the next case.
        Object::DestroyImmediate(clip);
    }
}

TEST_F(AnimationClipTest, ClipsLoadFromResourcesAndArchives) {
    const std::string walk = R"({"format": "gamehost.clip/1", "length": 0.5})";
    test::TempDir dir;
    dir.Write("Anim/Walk.anim", walk);
    Resources::SetRoot(dir.str());
    // The path leaves out the extension and differs in case from the file on disk, and still finds
    // it.
    AnimationClip* clip = Resources::Load<AnimationClip>("anim/walk");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    Resources::SetRoot("");

    ArchivePacker p;
    p.Add("Walk", "AnimationClip", "walk.anim", walk);
    std::string error;
    // Checking the packed bytes first gives a readable reason if the packer is at fault, before
    // the engine's loader is tried.
    ASSERT_TRUE(ArchivePacker::Check(p.Build(), &error)) << error;
    AssetArchive* archive = AssetArchive::LoadFromMemory(p.Build());
    ASSERT_NE(archive, nullptr);
    EXPECT_NE(archive->LoadAsset<AnimationClip>("Walk"), nullptr);
    archive->Unload(true);
}

}  // namespace
}  // namespace gh
