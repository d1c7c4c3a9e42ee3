/*
 * Checks how MaxSizeFitter sizes a label's rectangle: each axis follows the text's preferred size
 * and is cut to that axis's maximum when one above zero is set. A test adds the fitter to a label,
 * configures it through its setters, lets a canvas update run the layout, then reads the rectangle
 * back. Expected sizes rest on font size 20 giving 10 units per narrow character and 24 per line.
 */
#include <gtest/gtest.h>

#include "WidgetFixture.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "widgets/MaxSizeFitter.h"

namespace gh {
namespace {

using Fit = ContentSizeFitter::FitMode;

class MaxSizeFitterTest : public test::WidgetTest {
protected:
    // A label of font size 20 in a 50 x 50 rectangle: `chars` narrow characters are 10 x chars wide.
    Text* Label(int chars) {
        SceneObject* go = ui->Rect("Label", {50, 50});
        auto* t = go->AddComponent<Text>();
        t->SetFontSize(20);
        t->SetText(std::string(static_cast<size_t>(chars), 'a'));
        t->SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
        return t;
    }
};

TEST_F(MaxSizeFitterTest, CapsEachAxisAtItsMaximum) {
    struct Case {
        const char* what;
        int chars;
        Fit fit;
        float maxWidth;
        float width;
    };
    // 12 characters prefer 120 and 50 prefer 500, so a cap of 300 changes only the longer text.
    const Case cases[] = {
        {"below the cap", 12, Fit::PreferredSize, 300, 120},
        {"above the cap", 50, Fit::PreferredSize, 300, 300},
        {"cap 0 is none", 50, Fit::PreferredSize, 0, 500},
        {"cap -1 is none", 50, Fit::PreferredSize, -1, 500},
        {"minimum size", 50, Fit::MinSize, 300, 0},
        {"unconstrained still follows the preferred size", 12, Fit::Unconstrained, 300, 120},
        {"unconstrained is not capped", 50, Fit::Unconstrained, 300, 500},
    };
    for (const Case& c : cases) {
        Text* t = Label(c.chars);
        auto* fitter = t->gameObject()->AddComponent<MaxSizeFitter>();
        fitter->SetHorizontalFit(c.fit);
        fitter->SetMaxWidth(c.maxWidth);
        Canvas::ForceUpdateCanvases();
        RectTransform* rt = t->gameObject()->rectTransform();
        EXPECT_FLOAT_EQ(rt->rect().width, c.width) << c.what;
        EXPECT_FLOAT_EQ(rt->rect().height, 24)
            << c.what << ": the vertical axis, unconstrained, takes one line";
        // Removes this case's label at once, so the next case starts with only its own.
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(MaxSizeFitterTest, HeightIsCappedTooAndSettingsQueueTheLayout) {
    Text* t = Label(3);
    t->SetText("a\nb\nc\nd\ne");  // five lines of 24
    auto* fitter = t->gameObject()->AddComponent<MaxSizeFitter>();
    EXPECT_EQ(fitter->maxWidth(), -1);
    EXPECT_EQ(fitter->maxHeight(), -1);
    fitter->SetVerticalFit(Fit::PreferredSize);
    fitter->SetMaxHeight(60);
    Frames(1);
    RectTransform* rt = fitter->rectTransform();
    ASSERT_EQ(rt, t->gameObject()->rectTransform());
    EXPECT_FLOAT_EQ(rt->rect().height, 60);
    // Five lines prefer 5 x 24 = 120: the cap of 60 cut that, while 200 leaves it whole.
    fitter->SetMaxHeight(200);
    Frames(1);
    EXPECT_FLOAT_EQ(rt->rect().height, 120) << "a new cap takes effect at the next canvas update";
    t->SetText("a");
    Frames(1);
    EXPECT_FLOAT_EQ(rt->rect().height, 24) << "and so does new content";
    EXPECT_FLOAT_EQ(rt->rect().width, 10);
}

}  // namespace
}  // namespace gh
