/*
 * Checks how a screen size becomes a logical canvas, and how backgrounds and the safe area are
 * laid out for it. Each case sets the screen size first and then calls ScreenRatioInfo::Set, which
 * stores the canvas values outside any object; the offset and background checks depend on those
 * values. The fixture resets them before and after each test so that one screen size does not leak
 * into the next test. The expected numbers follow a 1334 x 750 reference: a screen of that ratio
 * or a narrower one keeps the width 1334, a wider one keeps the height 750.
 */
#include <gtest/gtest.h>

#include "engine/device/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "ui/SafeAreaUtils.h"
#include "ui/ScreenRatioInfo.h"
#include "ui/UIBackGroundSet.h"
#include "ui/UIRegistration.h"
#include "ui/VelSafeAreaView.h"

namespace gh {
namespace {

class ScreenRatioInfoTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterUIFrameworkComponents();
        ScreenRatioInfo::Reset();
    }
    void TearDown() override {
        ScreenRatioInfo::Reset();
        EngineTest::TearDown();
    }
};

TEST_F(ScreenRatioInfoTest, SetWorksOutTheLogicalCanvas) {
    struct Case {
        int w, h;
        float ratio;
        bool matchWidth;
        float canvasW, canvasH, scale;
        const char* line;
    };
    const Case cases[] = {
        {1334, 750, 1.7786666f, true, 1334, 750, 1, "Canvas.height:750,Canvas.width:1334"},
        {1920, 1080, 1.7777778f, true, 1334, 750.375f, 0.6947917f, "Canvas.height:750.375,Canvas.width:1334"},
        {2340, 1080, 2.1666667f, false, 1625, 750, 0.6944444f, "Canvas.height:750,Canvas.width:1625"},
        {2048, 1536, 1.3333334f, true, 1334, 1000.5f, 0.6513672f, "Canvas.height:1000.5,Canvas.width:1334"},
        {1600, 720, 2.2222223f, false, 1666.6667f, 750, 1.0416666f,
         "Canvas.height:750,Canvas.width:1666.667"},
    };
    // 1920 x 1080 has the ratio 1.7778, just under 1334 / 750 = 1.7787, so the width is matched:
    // height 1334 / 1.7778 = 750.375, scale 1334 / 1920 = 0.6948 canvas units per pixel. 2340 x
    // 1080 is wider, so the height is matched: width 750 x 2.1667 = 1625, scale 750 / 1080 =
    // 0.6944.
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        // Cleared after SetSize, so the log check below sees only what Set writes: exactly one
        // info line.
        log.Clear();
        ScreenRatioInfo::Set();
        EXPECT_EQ(ScreenRatioInfo::ScreenWidth, float(c.w));
        EXPECT_EQ(ScreenRatioInfo::ScreenHeight, float(c.h));
        EXPECT_FLOAT_EQ(ScreenRatioInfo::ScreenRatio, c.ratio) << c.w << "x" << c.h;
        EXPECT_EQ(ScreenRatioInfo::CanvasMatchWidth, c.matchWidth) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(ScreenRatioInfo::CanvasRealWidth, c.canvasW) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(ScreenRatioInfo::CanvasRealHeight, c.canvasH) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(ScreenRatioInfo::CanvasScaleToScreen, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(log.Formatted(), (std::vector<std::string>{std::string("[I] ") + c.line}));
    }
    EXPECT_EQ(ScreenRatioInfo::ScreenPxOffset, 88) << "Set leaves the offset alone";
}

TEST_F(ScreenRatioInfoTest, RectOffsetInsetsBothSides) {
    Screen::SetSize(1920, 1080);
    ScreenRatioInfo::Set();
    Vector2 mn, mx;
    ScreenRatioInfo::GetRectOffset(88, mn, mx);
    // The offset is given in screen pixels: 88 x 0.6947917 = 61.141666 canvas units. It is
    // positive on the left and negative on the right, so both edges move inwards.
    EXPECT_FLOAT_EQ(mn.x, 61.141666f);
    EXPECT_EQ(mn.y, 0);
    EXPECT_FLOAT_EQ(mx.x, -61.141666f);
    EXPECT_EQ(mx.y, 0);
}

TEST_F(ScreenRatioInfoTest, BackgroundCoversTheCanvas) {
    auto* wide = new Texture2D(1920, 1080);
    auto* tall = new Texture2D(600, 1200);
    struct Case {
        int w, h;
        Texture2D* texture;
        bool justFullScreen;
        Vector2 size;
    };
    const Case cases[] = {
        {2340, 1080, wide, false, {1625, 914.0625f}},      // narrower than the canvas: cut top and bottom
        {2048, 1536, wide, false, {1778.6666f, 1000.5f}},  // wider: cut at the sides
        {2340, 1080, tall, false, {1625, 3250}},
        {1334, 750, tall, false, {1334, 2668}},
        {2340, 1080, wide, true, {1625, 750}},
        {2340, 1080, nullptr, false, {1625, 750}},  // no sprite: the canvas size
    };
    // Covering keeps the texture's ratio. On the 1625 x 750 canvas the 1920 x 1080 texture takes
    // the full width and 1625 / 1.7778 = 914.0625 of height; on 1334 x 1000.5 it takes the full
    // height and 1000.5 x 1.7778 = 1778.667 of width.
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        ScreenRatioInfo::Set();
        SceneObject* parent = SceneObject::Create("Canvas", true);
        SceneObject* go = SceneObject::Create("Bg", true);
        go->transform()->SetParent(parent->transform(), false);
        // Starts stretched and 40 units off centre, so the anchor and position checks below pass
        // only if UIBackGroundSet rewrites the layout.
        go->rectTransform()->SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {40, 40});
        auto* image = go->AddComponent<Image>();
        // The sprite's rectangle is 100 x 100, but the expected ratio is that of the whole
        // texture.
        if (c.texture) image->SetSprite(Sprite::Create(c.texture, {0, 0, 100, 100}));
        UIBackGroundSet* set = nullptr;
        if (c.justFullScreen) {
            // The setting comes from the template, before the creation hook runs in the copy.
            SceneObject* holder = SceneObject::CreateAsset("Holder", true);
            holder->AddComponent<Image>();
            auto* proto = holder->AddComponent<UIBackGroundSet>();
            proto->JustFullScreen = true;
            go = SceneObject::Instantiate(holder, parent->transform());
            if (c.texture) go->GetComponent<Image>()->SetSprite(Sprite::Create(c.texture, {0, 0, 100, 100}));
            set = go->GetComponent<UIBackGroundSet>();
        } else {
            set = go->AddComponent<UIBackGroundSet>();
        }
        RectTransform* rt = go->rectTransform();
        // No frame has run since the component was created, so the layout has to be complete by
        // the end of its creation.
        EXPECT_EQ(rt->anchorMin(), Vector2(0.5f, 0.5f));
        EXPECT_EQ(rt->anchorMax(), Vector2(0.5f, 0.5f));
        EXPECT_EQ(rt->anchoredPosition(), Vector2(0, 0));
        EXPECT_FLOAT_EQ(rt->sizeDelta().x, c.size.x) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(rt->sizeDelta().y, c.size.y) << c.w << "x" << c.h;
        if (c.texture && !c.justFullScreen) {
            EXPECT_FLOAT_EQ(set->UseRatio, float(c.texture->width()) / float(c.texture->height()));
        }
        Object::DestroyImmediate(parent);
    }
}

TEST_F(ScreenRatioInfoTest, BackgroundWithoutImageRemovesItself) {
    SceneObject* go = SceneObject::Create("Bg", true);
    // A Ref can tell that its object is gone, where a raw pointer would dangle. The component is
    // still there right after AddComponent and disappears within the next frame.
    Ref<UIBackGroundSet> set = go->AddComponent<UIBackGroundSet>();
    EXPECT_TRUE(set.IsSet());
    Frames(1);
    EXPECT_FALSE(set.IsSet());

    SceneObject* plain = SceneObject::Create("Plain");
    plain->AddComponent<Image>();
    plain->AddComponent<UIBackGroundSet>();
    // The log is not cleared in this test, so a count of one also means that the missing Image
    // above logged no error.
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << "a plain transform is an error of the creation hook";
}

TEST_F(ScreenRatioInfoTest, SafeAreaIsTheWholeScreen) {
    Screen::SetSize(2340, 1080);
    EXPECT_EQ(SafeAreaUtils::Get(), Rect(0, 0, 2340, 1080));
    SceneObject* go = SceneObject::Create("View", true);
    EXPECT_EQ(go->AddComponent<VelSafeAreaView>()->target.Get(), go->rectTransform());
}

}  // namespace
}  // namespace gh
