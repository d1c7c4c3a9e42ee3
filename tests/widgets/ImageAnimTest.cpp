/*
 * Checks the timing and looping of ImageAnim by stepping frames of a fixed length and noting which
 * sprite the image shows. Make builds an image with its own sprite plus a list of animation
 * sprites, and Shown turns the current sprite back into an index of that list.
 */
#include "widgets/ImageAnim.h"

#include <gtest/gtest.h>

#include "WidgetsIIFixture.h"
#include "engine/render/Texture2D.h"

namespace gh {
namespace {

class ImageAnimTest : public test::WidgetsIITest {
protected:
    ImageAnim* Make(int sprites) {
        SceneObject* go = Rect("Anim", nullptr, {10, 10});
        image = go->AddComponent<Image>();
        image->SetSprite(own = Sprite::Create(new Texture2D(4, 4), {0, 0, 4, 4}));
        auto* anim = go->AddComponent<ImageAnim>();
        for (int i = 0; i < sprites; ++i) {
            frames.push_back(Sprite::Create(new Texture2D(4, 4), {0, 0, 4, 4}));
            anim->sprites.emplace_back(frames.back());
        }
        return anim;
    }
    // The index of the frame the image shows, -1 for its own sprite.
    int Shown() const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (image->sprite() == frames[i]) return static_cast<int>(i);
        // -2 marks a sprite that is neither a frame nor the image's own, so it cannot pass for
        // either.
        return image->sprite() == own ? -1 : -2;
    }

    Image* image = nullptr;
    Sprite* own = nullptr;
    std::vector<Sprite*> frames;
};

TEST_F(ImageAnimTest, FramesLoopFromTheSecondAtMostOneStepPerFrame) {
    struct Case {
        const char* name;
        double dt;
        int frames;
        std::vector<int> shown;  // what the image shows after each frame
    };
    // The image keeps its own sprite at first, then shows index 1, so index 0 appears only after a
    // wrap. The first frame adds no time: at 0.04 s the first step comes in frame 4, not 3.
    const Case cases[] = {
        // Frames longer than the interval still step once each.
        {"long frames", 0.25, 6, {-1, 1, 2, 0, 1, 2}},
        // 0.04 s frames: a step every third frame (0.12 s >= 0.1 s).
        {"short frames", 0.04, 10, {-1, -1, -1, 1, 1, 1, 2, 2, 2, 0}},
    };
    for (const Case& c : cases) {
        ImageAnim* anim = Make(3);
        anim->interval = 0.1f;
        std::vector<int> shown;
        for (int i = 0; i < c.frames; ++i) {
            Frames(1, c.dt);
            shown.push_back(Shown());
        }
        EXPECT_EQ(shown, c.shown) << c.name;
        Object::DestroyImmediate(anim->gameObject());
        // Make appends to this list, so leftovers would shift the indices in the next case.
        frames.clear();
    }
}

TEST_F(ImageAnimTest, OneSpriteRepeatsItAndNoSpritesWarnOnce) {
    Make(1);
    Frames(3, 0.25);
    // With one sprite the next index wraps back to 0, replacing the image's own sprite.
    EXPECT_EQ(Shown(), 0);

    frames.clear();
    Make(0);
    Frames(3, 0.25);
    EXPECT_EQ(Shown(), -1) << "the image keeps its sprite";
    // Three frames ran, yet the warning is logged once.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ImageAnim: 'Anim' has no sprites to show"));
}

}  // namespace
}  // namespace gh
