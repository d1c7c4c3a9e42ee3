#include "engine/render/CanvasRasterizer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

constexpr Color32 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

// Tests draw on an 8 x 6 screen whose canvas units are screen pixels, and compare pictures drawn as
// text: one letter per pixel, rows from the top of the screen down.
class CanvasRasterizerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(8, 6);
    }

    static Canvas* Overlay(const char* name = "Canvas", int sortingOrder = 0) {
        SceneObject* go = SceneObject::Create(name, true);
        auto* c = go->AddComponent<Canvas>();
        c->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
        c->sortingOrder = sortingOrder;
        Canvas::ForceUpdateCanvases();
        return c;
    }
    // An image filling `r` of its parent's rectangle, measured from the parent's bottom-left corner.
    static Image* Box(const char* name, Transform* parent, Rect r, Color32 c) {
        SceneObject* go = SceneObject::Create(name, true);
        go->transform()->SetParent(parent, false);
        go->rectTransform()->SetLayout({0, 0}, {0, 0}, {0, 0}, r.size(), r.min());
        auto* img = go->AddComponent<Image>();
        img->SetColor(c.ToColor());
        return img;
    }
    static std::string Picture(const Texture2D& t) {
        const std::vector<std::pair<Color32, char>> palette = {
            {kBlack, '.'}, {kRed, 'R'}, {kGreen, 'G'}, {kBlue, 'B'}, {kWhite, 'W'}};
        std::string out;
        for (int y = t.height() - 1; y >= 0; --y) {
            for (int x = 0; x < t.width(); ++x) {
                char ch = '?';
                for (auto& [c, letter] : palette)
                    if (t.GetPixel32(x, y) == c) ch = letter;
                out += ch;
            }
            out += '\n';
        }
        return out;
    }
    static std::string Screenshot() {
        Texture2D* t = CanvasRasterizer::RenderScreen();
        std::string p = Picture(*t);
        Object::DestroyImmediate(t);
        return p;
    }
};

TEST_F(CanvasRasterizerTest, ImagesCoverThePixelsWhoseCentresTheyContainInDrawingOrder) {
    Canvas* canvas = Overlay();
    Image* back = Box("Back", canvas->transform(), {1, 1, 6, 4}, kRed);
    Box("Child", back->transform(), {1, 1, 2, 2}, kGreen);   // children over their parent
    Box("Later", canvas->transform(), {4, 2, 3, 1}, kBlue);  // later siblings over earlier ones
    EXPECT_EQ(Screenshot(),
              "........\n"
              ".RRRRRR.\n"
              ".RGGRRR.\n"
              ".RGGBBB.\n"
              ".RRRRRR.\n"
              "........\n");
    Texture2D* screen = CanvasRasterizer::RenderScreen();
    EXPECT_EQ(screen->width(), 8);
    EXPECT_EQ(screen->height(), 6);
    EXPECT_EQ(screen->format(), TextureFormat::RGB24);
}

TEST_F(CanvasRasterizerTest, TextsDrawOneBoxPerGlyphInTheirColour) {
    Canvas* canvas = Overlay();
    SceneObject* go = SceneObject::Create("Label", true);
    go->transform()->SetParent(canvas->transform(), false);
    go->rectTransform()->SetLayout({0, 0}, {0, 0}, {0, 0}, {8, 4}, {0, 1});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(2);
    text->SetColor(kBlue.ToColor());
    // Each glyph of a size-2 text is one pixel wide; the space leaves its pixel empty.
    text->SetText("ab c");
    EXPECT_EQ(Screenshot(),
              "........\n"
              "BB.B....\n"
              "BB.B....\n"
              "........\n"
              "........\n"
              "........\n");
}

TEST_F(CanvasRasterizerTest, WhatIsNotShownIsNotDrawn) {
    Canvas* canvas = Overlay();
    Box("Shown", canvas->transform(), {0, 0, 2, 2}, kRed);
    Box("Disabled", canvas->transform(), {2, 0, 2, 2}, kRed)->SetEnabled(false);
    Box("Inactive", canvas->transform(), {4, 0, 2, 2}, kRed)->gameObject()->SetActive(false);
    Image* group = Box("GroupHidden", canvas->transform(), {6, 0, 2, 2}, kRed);
    group->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    Image* masked = Box("MaskOnly", canvas->transform(), {0, 3, 3, 3}, kRed);
    masked->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Box("InsideMask", masked->transform(), {-1, 0, 8, 1}, kGreen);  // clipped to the mask's rect
    EXPECT_EQ(Screenshot(),
              "........\n"
              "........\n"
              "GGG.....\n"
              "........\n"
              "RR......\n"
              "RR......\n");
}

TEST_F(CanvasRasterizerTest, RectMasksClipTheirSubtreeAndNestedMasksIntersect) {
    Canvas* canvas = Overlay();
    Image* outer = Box("Outer", canvas->transform(), {1, 1, 5, 4}, kBlue);
    outer->gameObject()->AddComponent<RectMask2D>();
    Image* inner = Box("Inner", outer->transform(), {2, -1, 5, 4}, kRed);  // runs past both sides
    inner->gameObject()->AddComponent<RectMask2D>();
    Box("Deep", inner->transform(), {-3, 1, 9, 1}, kGreen);
    EXPECT_EQ(Screenshot(),
              "........\n"
              ".BBBBB..\n"
              ".BBRRR..\n"
              ".BBRRR..\n"
              ".BBGGG..\n"
              "........\n");
}

TEST_F(CanvasRasterizerTest, TranslucentQuadsBlendOncePerPixelAndGroupsFadeThem) {
    Canvas* canvas = Overlay();
    Box("Red", canvas->transform(), {0, 0, 8, 6}, kRed);
    // A half-transparent white quad: its two triangles share a diagonal through pixel centres.
    Image* veil = Box("Veil", canvas->transform(), {0, 0, 4, 4}, kWhite);
    veil->SetColor({1, 1, 1, 0.5f});
    Image* faded = Box("Faded", canvas->transform(), {4, 0, 4, 4}, kWhite);
    faded->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Texture2D* t = CanvasRasterizer::RenderScreen();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(t->GetPixel32(x, y), Color32(255, 128, 128, 255)) << x << "," << y;
        }
    }
    EXPECT_EQ(t->GetPixel32(0, 4), kRed);
}

TEST_F(CanvasRasterizerTest, SpritesShowTheirPartOfTheTextureRightSideUp) {
    // A 4 x 2 texture: left half red (bottom) over green (top), right half blue (bottom) over white.
    auto* tex = new Texture2D(4, 2);
    for (int x = 0; x < 4; ++x) {
        tex->SetPixel32(x, 0, x < 2 ? kRed : kBlue);
        tex->SetPixel32(x, 1, x < 2 ? kGreen : kWhite);
    }
    Canvas* canvas = Overlay();
    Box("Whole", canvas->transform(), {0, 0, 4, 2}, kWhite)->SetSprite(Sprite::Create(tex, {0, 0, 4, 2}));
    Box("RightHalf", canvas->transform(), {4, 2, 4, 4}, kWhite)->SetSprite(Sprite::Create(tex, {2, 0, 2, 2}));
    Image* tinted = Box("Tinted", canvas->transform(), {0, 4, 2, 2}, Color32(0, 255, 0, 255));
    tinted->SetSprite(Sprite::Create(tex, {2, 1, 1, 1}));  // white texel times a green tint
    EXPECT_EQ(Screenshot(),
              "GG..WWWW\n"
              "GG..WWWW\n"
              "....BBBB\n"
              "....BBBB\n"
              "GGWW....\n"
              "RRBB....\n");
}

TEST_F(CanvasRasterizerTest, CanvasesDrawBySortingOrderThenEnableOrder) {
    Canvas* top = Overlay("Top", 5);
    Canvas* first = Overlay("First", 0);
    Canvas* second = Overlay("Second", 0);
    Box("A", top->transform(), {0, 0, 2, 6}, kRed);
    Box("B", first->transform(), {0, 0, 4, 6}, kGreen);
    Box("C", second->transform(), {2, 0, 4, 6}, kBlue);
    EXPECT_EQ(Screenshot().substr(0, 9), "RRBBBB..\n");
}

// The demo's layout: an orthographic camera 100 units in front of a camera-mode canvas.
TEST_F(CanvasRasterizerTest, CamerasClearTheirViewInDepthOrderAndDrawTheLayersTheyShow) {
    SceneObject* camGo = SceneObject::Create("UICamera");
    camGo->transform()->SetPosition({0, 0, -100});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 3;
    cam->clearFlags = Camera::ClearFlags::SolidColor;
    cam->backgroundColor = {0, 0, 1, 0};
    cam->cullingMask = 1 << 5;
    SceneObject* canvasGo = SceneObject::Create("Canvas", true);
    auto* canvas = canvasGo->AddComponent<Canvas>();
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    // An overlay draws over every camera.
    Canvas* overlay = Overlay("Overlay");
    Box("OverAll", overlay->transform(), {7, 0, 1, 6}, kWhite);

    Image* shown = Box("Shown", canvas->transform(), {3, 2, 2, 2}, kRed);
    shown->gameObject()->SetLayer(5);
    Box("OtherLayer", canvas->transform(), {0, 0, 2, 1}, kRed);  // layer 0: this camera skips it
    EXPECT_EQ(Screenshot(),
              "BBBBBBBW\n"
              "BBBBBBBW\n"
              "BBBRRBBW\n"
              "BBBRRBBW\n"
              "BBBBBBBW\n"
              "BBBBBBBW\n");

    // A deeper camera over the left half that clears to green; one that clears nothing changes nothing.
    auto* left = SceneObject::Create("Left")->AddComponent<Camera>();
    left->depth = 1;
    left->rect = {0, 0, 0.5f, 1};
    left->clearFlags = Camera::ClearFlags::SolidColor;
    left->backgroundColor = {0, 1, 0, 1};
    auto* depthOnly = SceneObject::Create("DepthOnly")->AddComponent<Camera>();
    depthOnly->depth = 2;
    depthOnly->clearFlags = Camera::ClearFlags::Depth;
    EXPECT_EQ(Screenshot(),
              "GGGGBBBW\n"
              "GGGGBBBW\n"
              "GGGGRBBW\n"
              "GGGGRBBW\n"
              "GGGGBBBW\n"
              "GGGGBBBW\n");

    // Without its camera the canvas is laid out and drawn as an overlay.
    cam->SetEnabled(false);
    Object::DestroyImmediate(left->gameObject());
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(Screenshot(),
              ".......W\n"
              ".......W\n"
              "...RR..W\n"
              "...RR..W\n"
              ".......W\n"
              "RR.....W\n")
        << "every layer is drawn and nothing clears the screen";
}

TEST_F(CanvasRasterizerTest, PerspectiveCamerasProjectWorldCanvasesAndLeaveOutWhatIsBehindThem) {
    auto* cam = SceneObject::Create("Camera")->AddComponent<Camera>();
    cam->fieldOfView = 90;  // tan(45°) = 1: at depth 3, one unit is a third of the half-height
    cam->clearFlags = Camera::ClearFlags::Nothing;
    auto world = [](const char* name, float z, Color32 c) {
        SceneObject* go = SceneObject::Create(name, true);
        go->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
        go->rectTransform()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {2, 2}, {0, 0});
        go->transform()->SetPosition({0, 0, z});
        go->AddComponent<Image>()->SetColor(c.ToColor());
        return go;
    };
    world("InFront", 3, kRed);
    world("Behind", -3, kGreen);  // would land mirrored on the same pixels if it were projected
    EXPECT_EQ(Screenshot(),
              "........\n"
              "........\n"
              "...RR...\n"
              "...RR...\n"
              "........\n"
              "........\n");
}

TEST_F(CanvasRasterizerTest, ReadScreenCopiesOnlyPixelsOnTheScreenAndInTheTarget) {
    Canvas* canvas = Overlay();
    Box("Red", canvas->transform(), {0, 0, 8, 6}, kRed);
    Box("Corner", canvas->transform(), {7, 5, 1, 1}, kGreen);
    Texture2D& target = *new Texture2D(4, 3, TextureFormat::RGB24);
    target.SetPixels32(std::vector<Color32>(12, kWhite));
    // The rectangle (6, 4, 4, 3) runs past the right and top edges of the screen.
    CanvasRasterizer::ReadScreen(target, 6, 4, 4, 3);
    EXPECT_EQ(Picture(target),
              "WWWW\n"
              "RGWW\n"
              "RRWW\n");
    // A destination offset: screen (0, 0) lands on the target's (3, 2); the rest is outside it.
    target.SetPixels32(std::vector<Color32>(12, kWhite));
    CanvasRasterizer::ReadScreen(target, 0, 0, 8, 6, 3, 2);
    EXPECT_EQ(Picture(target),
              "WWWR\n"
              "WWWW\n"
              "WWWW\n");
    // Empty and negative sizes draw nothing.
    CanvasRasterizer::ReadScreen(target, 0, 0, 0, 6);
    CanvasRasterizer::ReadScreen(target, 0, 0, -4, -3);
    EXPECT_EQ(target.GetPixel32(0, 0), kWhite);
}

}  // namespace
}  // namespace gh
