/*
 * Checks that a content size fitter resizes a rectangle to what its text asks for, axis by axis.
 * Tests put a label in a 50 x 50 rectangle, choose fit modes and read the size back after a canvas
 * update. Setting a text or mode does not resize at once; that happens at the update, or straight
 * away through LayoutRebuilder. The expected sizes rest on the fixed text metrics noted at the
 * label helper.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UITestScene.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using Fit = ContentSizeFitter::FitMode;

class ContentSizeFitterTest : public test::EngineTest {
protected:
    // A label of font size 20 (narrow characters 10 wide, lines 24 tall) in a 50 x 50 rectangle.
    Text* Label(const char* text) {
        SceneObject* go = scene->Rect("Label", {50, 50});
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(20);
        t->SetText(text);
        return t;
    }
    static Vector2 Size(Component* c) { return c->gameObject()->rectTransform()->rect().size(); }
    void SetUp() override {
        EngineTest::SetUp();
        scene.emplace();
    }
    // Held in an optional because fixture members are constructed before SetUp() runs, while the
    // scene must be built after the base fixture has set itself up.
    std::optional<test::UIScene> scene;
};

TEST_F(ContentSizeFitterTest, FitsEachAxisByItsMode) {
    struct Case {
        Fit horizontal, vertical;
        Vector2 size;
    };
    // "abcdefgh" is 80 wide unwrapped; wrapped at a width of 50 it takes two lines (48).
    const Case cases[] = {
        {Fit::PreferredSize, Fit::PreferredSize, {80, 24}},
        {Fit::Unconstrained, Fit::PreferredSize, {50, 48}},
        {Fit::PreferredSize, Fit::Unconstrained, {80, 50}},
        {Fit::MinSize, Fit::MinSize, {0, 0}},
        {Fit::Unconstrained, Fit::Unconstrained, {50, 50}},
    };
    for (const Case& c : cases) {
        Text* t = Label("abcdefgh");
        auto* fitter = t->gameObject()->AddComponent<ContentSizeFitter>();
        fitter->SetHorizontalFit(c.horizontal);
        fitter->SetVerticalFit(c.vertical);
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(Size(t), c.size) << static_cast<int>(c.horizontal) << "," << static_cast<int>(c.vertical);
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(ContentSizeFitterTest, FollowsTheTextAtTheNextCanvasUpdate) {
    Text* t = Label("ab");
    auto* fitter = t->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->SetHorizontalFit(Fit::PreferredSize);
    Frames(1);
    EXPECT_EQ(Size(t).x, 20);

    t->SetText("abcd");
    EXPECT_EQ(Size(t).x, 20) << "not before the canvas update";
    Frames(1);
    EXPECT_EQ(Size(t).x, 40);
    // Four narrow characters at half of size 40 are 4 x 20 = 80 wide.
    t->SetFontSize(40);
    Frames(1);
    EXPECT_EQ(Size(t).x, 80) << "any setting that changes the text's size counts";

    fitter->SetEnabled(false);
    // One character at size 40 would be 20 wide, so a width still at 80 proves that no fit took
    // place.
    t->SetText("a");
    Frames(1);
    EXPECT_EQ(Size(t).x, 80) << "a disabled fitter leaves the rectangle alone";
    fitter->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Size(t).x, 20) << "enabling it fits again";
}

TEST_F(ContentSizeFitterTest, ObjectsWithoutLayoutSourcesHaveSizeZero) {
    SceneObject* go = DefaultControls::CreateImage();
    EXPECT_EQ(LayoutUtility::GetPreferredWidth(go->rectTransform()), 0);
    EXPECT_EQ(LayoutUtility::GetMinHeight(go->rectTransform()), 0);

    auto* fitter = go->AddComponent<ContentSizeFitter>();
    // The horizontal axis is left at its default, which does not constrain, so the width stays at
    // 100 while the height falls to the preferred 0.
    fitter->SetVerticalFit(Fit::PreferredSize);
    LayoutRebuilder::ForceRebuildLayoutImmediate(go->rectTransform());
    EXPECT_EQ(go->rectTransform()->rect().size(), Vector2(100, 0)) << "at once, without a canvas update";
}

}  // namespace
}  // namespace gh
