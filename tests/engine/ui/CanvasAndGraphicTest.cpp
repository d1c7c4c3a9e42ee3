/*
 * Checks how canvases get their size and how images and text turn their settings into meshes. Most
 * tests build a small UI scene, change a component and read mesh(), which brings the geometry up
 * to date on demand; rebuildCount() then tells whether a change really caused a rebuild. Others go
 * through Canvas::ForceUpdateCanvases() or a frame, the path that sizes canvases and rebuilds
 * queued graphics. Expected vertices are in the rectangle's own units, with the origin at its
 * centre.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "UITestScene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TemplateIO.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class CanvasAndGraphicTest : public test::EngineTest {};

TEST_F(CanvasAndGraphicTest, ScalerSizesTheCanvasFromTheScreen) {
    struct Case {
        int w, h;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        Vector2 canvas;
    };
    // The sizes follow from a reference of 1334 x 750. At 2340 x 1080 the height scale is 1080 /
    // 750 = 1.44, and 2340 / 1.44 = 1625. The width scale is 2340 / 1334 = 1.754, and 1080 / 1.754
    // = 615.69. A match of 0.5 blends the scales geometrically: 2668 x 750 has scales 2 and 1,
    // giving 1.4142 and a width of 1886.57, where a plain average of 1.5 would give 1778.67.
    // Expand takes the smaller scale and Shrink the larger, whatever the match value.
    const Case cases[] = {
        {2340, 1080, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, {1625, 750}},
        {2340, 1080, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {1334, 615.6923f}},
        {2048, 1536, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, {1334, 1000.5f}},
        {1334, 750, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1334, 750}},
        {2668, 750, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {1886.5682f, 530.3301f}},
        {2340, 1080, CanvasScaler::ScreenMatchMode::Expand, 0, {1625, 750}},
        {2340, 1080, CanvasScaler::ScreenMatchMode::Shrink, 0, {1334, 615.6923f}},
    };
    for (const Case& c : cases) {
        test::UIScene ui(c.w, c.h);
        ui.scaler->screenMatchMode = c.mode;
        ui.scaler->matchWidthOrHeight = c.match;
        Canvas::ForceUpdateCanvases();
        Vector2 size = ui.root()->rect().size();
        EXPECT_NEAR(size.x, c.canvas.x, 0.01f) << c.w << "x" << c.h << " match " << c.match;
        EXPECT_NEAR(size.y, c.canvas.y, 0.01f) << c.w << "x" << c.h << " match " << c.match;
        // Each pass makes its own canvas and camera, so both are removed before the next screen
        // size is tried.
        Object::DestroyImmediate(ui.canvas->gameObject());
        Object::DestroyImmediate(ui.camera->gameObject());
    }
}

TEST_F(CanvasAndGraphicTest, CanvasFollowsAScreenResize) {
    test::UIScene ui;
    SceneObject* full = ui.Rect("Full", {0, 0});
    // Anchors at opposite corners with no offsets make the rectangle take its parent's size, so
    // its width shows the canvas width after the resize.
    full->rectTransform()->SetLayout({0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    Screen::SetSize(2340, 1080);
    Frames(1);
    EXPECT_NEAR(full->rectTransform()->rect().width, 1625, 0.01f) << "children of the canvas stretch with it";
}

TEST_F(CanvasAndGraphicTest, ImageMeshes) {
    test::UIScene ui;
    auto* tex = new Texture2D(64, 32);
    // The sprite is the middle half of the texture: u runs from 16 / 64 = 0.25 to 48 / 64 = 0.75
    // and v covers the full height. Its 8-unit borders matter for the sliced checks.
    Sprite* sprite = Sprite::Create(tex, {16, 0, 32, 32}, {0.5f, 0.5f}, 100, {8, 8, 8, 8});
    SceneObject* go = ui.Rect("Img", {200, 100});
    auto* img = go->AddComponent<Image>();
    img->SetColor({1, 0, 0, 0.5f});

    const MeshData& plain = img->mesh();
    ASSERT_EQ(plain.vertexCount(), 4);
    // Image quads start at the bottom left, so vertex 2 is the top right corner.
    EXPECT_EQ(plain.vertices[0], Vector3(-100, -50, 0));
    EXPECT_EQ(plain.vertices[2], Vector3(100, 50, 0));
    // An alpha of 0.5 is 127.5 in bytes and rounds up to 128.
    EXPECT_EQ(plain.colors[0], Color32(255, 0, 0, 128));
    EXPECT_EQ(plain.triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));

    img->SetSprite(sprite);
    EXPECT_EQ(img->mesh().uv[0], Vector2(0.25f, 0));
    EXPECT_EQ(img->mesh().uv[2], Vector2(0.75f, 1));

    img->SetType(Image::Type::Sliced);
    EXPECT_EQ(img->mesh().vertexCount(), 36) << "nine quads";
    // Without the centre, eight quads of four vertices remain.
    img->SetFillCenter(false);
    EXPECT_EQ(img->mesh().vertexCount(), 32);
    // Vertex 4 opens the second quad, the one above the bottom left corner, at -50 + 8 = -42.
    EXPECT_EQ(img->mesh().vertices[4], Vector3(-100, -42, 0)) << "the border keeps its size";

    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    // A quarter of the 200 width is 50: from the left it covers -100 to -50, and with origin 1,
    // from the right, 50 to 100.
    img->SetFillAmount(0.25f);
    EXPECT_EQ(img->mesh().vertices[2], Vector3(-50, 50, 0));
    img->SetFillOrigin(1);
    EXPECT_EQ(img->mesh().vertices[0], Vector3(50, -50, 0));
    img->SetFillMethod(Image::FillMethod::Radial360);
    img->SetFillOrigin(2);
    img->SetFillAmount(0.5f);
    // Half a turn clockwise from the top: the right half of the rectangle.
    float minX = 1e9f;
    for (Vector3 v : img->mesh().vertices) minX = std::min(minX, v.x);
    EXPECT_NEAR(minX, 0, 1e-3);
    // An empty fill must give no geometry at all rather than quads of no area.
    img->SetFillAmount(0);
    EXPECT_EQ(img->mesh().vertexCount(), 0);

    img->SetType(Image::Type::Simple);
    img->SetNativeSize();
    EXPECT_EQ(go->rectTransform()->sizeDelta(), Vector2(32, 32));
}

// Moves every vertex by a fixed step; two of them show the order effects run in.
class Shift : public BaseMeshEffect {
    GH_OBJECT(Shift, BaseMeshEffect)
public:
    float dx = 0;
    bool doubleIt = false;
    void ModifyMesh(VertexHelper& vh) override {
        if (!IsActive()) return;
        std::vector<UIVertex> stream;
        vh.GetUIVertexStream(stream);
        for (UIVertex& v : stream) v.position.x = doubleIt ? v.position.x * 2 : v.position.x + dx;
        vh.Clear();
        vh.AddUIVertexTriangleStream(stream);
    }
};

TEST_F(CanvasAndGraphicTest, MeshEffectsRunInComponentOrder) {
    test::UIScene ui;
    SceneObject* go = ui.Rect("Img", {10, 10});
    auto* img = go->AddComponent<Image>();
    // Shifting and doubling do not commute. In the order added, x = -5 gives 0 and x = 5 gives 20;
    // the other way round they would give -5 and 15.
    go->AddComponent<Shift>()->dx = 5;
    go->AddComponent<Shift>()->doubleIt = true;
    const MeshData& m = img->mesh();
    ASSERT_EQ(m.vertexCount(), 6) << "the triangle stream of one quad";
    EXPECT_EQ(m.vertices[0].x, 0) << "(-5 + 5) x 2";
    EXPECT_EQ(m.vertices[2].x, 20) << "(5 + 5) x 2";
    // With the doubling off, only the shift is left: 5 + 5 = 10.
    go->GetComponents<Shift>()[1]->SetEnabled(false);
    EXPECT_EQ(img->mesh().vertices[2].x, 10) << "a disabled effect leaves the mesh alone";
    // Taken after the mesh was brought up to date, so a later difference comes from the layout
    // changes alone.
    int before = img->rebuildCount();
    go->rectTransform()->SetAnchoredPosition({3, 3});
    img->mesh();
    EXPECT_EQ(img->rebuildCount(), before) << "moving a graphic does not rebuild it";
    go->rectTransform()->SetSizeDelta({20, 10});
    img->mesh();
    EXPECT_EQ(img->rebuildCount(), before + 1);
}

TEST_F(CanvasAndGraphicTest, CanvasUpdateRebuildsOnlyWhatCanBeDrawn) {
    test::UIScene ui;
    SceneObject* shown = ui.Rect("Shown", {10, 10});
    SceneObject* hidden = ui.Rect("Hidden", {10, 10});
    hidden->SetActive(false);
    auto* a = shown->AddComponent<Image>();
    auto* b = hidden->AddComponent<Image>();
    auto* asset = SceneObject::CreateAsset("Asset", true)->AddComponent<Image>();
    asset->SetColor({1, 0, 0, 1});
    b->SetColor({1, 0, 0, 1});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(a->rebuildCount(), 1);
    EXPECT_EQ(b->rebuildCount(), 0) << "inactive";
    EXPECT_EQ(asset->rebuildCount(), 0) << "part of a loaded template";
    // This read is the first rebuild of b. The colour change that follows happens while it is
    // still inactive and must not be lost, so activating it leads to the second rebuild and the
    // green vertices.
    EXPECT_EQ(b->mesh().vertexCount(), 4) << "reading the mesh still builds it";
    b->SetColor({0, 1, 0, 1});
    hidden->SetActive(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(b->rebuildCount(), 2) << "enabling queues it again";
    EXPECT_EQ(b->mesh().colors[0], Color32(0, 255, 0, 255));
}

TEST_F(CanvasAndGraphicTest, TextMetricsAreDeterministic) {
    test::UIScene ui;
    SceneObject* go = ui.Rect("Label", {100, 200});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(20);
    struct Case {
        const char* text;
        float width, height;
        int quads;
    };
    // Narrow characters advance 10 (half the size), wide ones 20; lines are 24 tall.
    const Case cases[] = {
        {"", 0, 0, 0},
        {"abcd", 40, 24, 4},
        {"ab cd", 50, 24, 4},
        {"中文ab", 60, 24, 4},
        {"ab\ncdef", 40, 48, 6},
        {"<color=red>ab</color>c", 30, 24, 3},
        {"aaaa bbbb cccc", 140, 48, 12},  // wraps after "bbbb" at the width of 100
    };
    for (const Case& c : cases) {
        text->SetText(c.text);
        EXPECT_FLOAT_EQ(text->preferredWidth(), c.width) << c.text;
        EXPECT_FLOAT_EQ(text->preferredHeight(), c.height) << c.text;
        EXPECT_EQ(text->mesh().vertexCount(), c.quads * 4) << c.text;
    }
    text->SetText("<color=#00ff00>x</color>");
    EXPECT_EQ(text->mesh().colors[0], Color32(0, 255, 0, 255));
    text->SetSupportRichText(false);
    // Fifteen characters of opening tag, one letter and eight of closing tag make 24 quads.
    EXPECT_EQ(text->mesh().vertexCount(), 24 * 4) << "tags are plain characters without rich text";

    text->SetSupportRichText(true);
    text->SetText("ab");
    text->SetAlignment(TextAnchor::MiddleRight);
    const MeshData& m = text->mesh();
    // Text quads start at the top left, unlike those of Image, so vertex 5 is the top right of the
    // second glyph. The 20-wide text occupies 30 to 50 in a rectangle reaching from -50 to 50.
    EXPECT_FLOAT_EQ(m.vertices[5].x, 50) << "right edge of 'b' at the right edge";
    EXPECT_FLOAT_EQ(m.vertices[0].x, 30);
    EXPECT_FLOAT_EQ(m.vertices[0].y, 10) << "the glyph box is the middle of its 24-unit line";
    EXPECT_FLOAT_EQ(m.vertices[3].y, -10);

    // Eight lines take 8 x 24 = 192 of the 200 units; a ninth would need 216.
    text->SetText("a\nb\nc\nd\ne\nf\ng\nh\ni");
    text->SetAlignment(TextAnchor::UpperLeft);
    EXPECT_EQ(text->mesh().vertexCount(), 8 * 4) << "lines below the rectangle are dropped";
    text->SetVerticalOverflow(Text::VerticalWrapMode::Overflow);
    EXPECT_EQ(text->mesh().vertexCount(), 9 * 4);
}

TEST_F(CanvasAndGraphicTest, BestFitTakesTheLargestSizeThatFitsInAnyRange) {
    test::UIScene ui;
    auto* text = ui.Rect("Label", {100, 200})->AddComponent<Text>();
    // Keeps "abcd" on one line, so that its width sets the limit instead of the text breaking into
    // more lines at larger sizes.
    text->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
    text->SetText("abcd");  // 2 x size wide, 1.2 x size tall: fits up to size 50
    text->SetResizeTextForBestFit(true);
    struct Case {
        int min, max, rendered;
    };
    // In turn: the maximum caps the size, an exact fit counts as fitting, a huge maximum neither
    // overflows nor stalls the search, a maximum just too large gives 50, a minimum that does not
    // fit is still used, and an empty range at zero is raised to size 1.
    const Case cases[] = {{10, 40, 40}, {10, 50, 50}, {10, 2147483647, 50},
                          {1, 51, 50},  {60, 80, 60}, {0, 0, 1}};
    for (const Case& c : cases) {
        text->resizeTextMinSize = c.min;
        text->resizeTextMaxSize = c.max;
        // The two limits are assigned as plain fields, so the text is changed away and back to
        // have mesh() lay it out again under the new range.
        text->SetText("");
        text->SetText("abcd");
        text->mesh();
        EXPECT_EQ(text->renderedFontSize(), c.rendered) << c.min << ".." << c.max;
    }
}

}  // namespace
}  // namespace gh

namespace gh {
namespace {

TEST_F(CanvasAndGraphicTest, DemoSceneCanvasFitsTheScreen) {
    std::ifstream in(std::string(GAMEHOST_SOURCE_DIR) + "/demo/Resources/scenes/Main.json");
    std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Set before loading, so the first frame already sizes the canvas for this screen: 1080 / 750
    // = 1.44 and 2340 / 1.44 = 1625.
    Screen::SetSize(2340, 1080);
    std::string error;
    ASSERT_TRUE(TemplateIO::LoadScene(json, nullptr, &error)) << error;
    Frames(1);
    // The system's own components are not registered in this suite; everything else must load.
    for (const auto& l : log.Lines())
        if (l.text.find("unknown component type") == std::string::npos) ADD_FAILURE() << l.text;
    SceneObject* canvas = SceneObject::Find("Canvas");
    ASSERT_TRUE(canvas);
    // Shows that the camera reference written in the scene file was resolved to a live object.
    EXPECT_TRUE(canvas->GetComponent<Canvas>()->worldCamera.IsSet());
    Vector2 size = canvas->rectTransform()->rect().size();
    EXPECT_NEAR(size.x, 1625, 0.01f);
    EXPECT_NEAR(size.y, 750, 0.01f);
    Transform* main = canvas->transform()->Find("Main");
    ASSERT_TRUE(main);
    EXPECT_NEAR(main->As<RectTransform>()->rect().width, 1625, 0.01f) << "the layer roots stretch with it";
}

}  // namespace
}  // namespace gh
