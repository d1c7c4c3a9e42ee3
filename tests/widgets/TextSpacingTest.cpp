/*
 * Measures how a letter and line spacing effect shifts the glyphs of the Text beside it. The
 * spacing checks read the text mesh with the effect off, as quads of four vertices, and again with
 * it on, as a stream of six vertices per glyph, then compare top-left corners, so the expected
 * offsets do not depend on font metrics. Spaced builds the label and leaves its Text in the
 * fixture's text member, which the next call replaces. Other tests cover characters and glyphs
 * that do not match up, a graphic without a Text, and an inactive effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "widgets/TextSpacing.h"

namespace gh {
namespace {

class TextSpacingTest : public test::WidgetTest {
protected:
    // A 300 x 200 label of font size 20 with the effect beside it.
    TextSpacing* Spaced(const std::string& s, TextAnchor anchor, float spacing, float lineSpacing) {
        SceneObject* go = ui->Rect("Label", {300, 200});
        text = go->AddComponent<Text>();
        text->SetFontSize(20);
        text->SetText(s);
        text->SetAlignment(anchor);
        auto* effect = go->AddComponent<TextSpacing>();
        effect->Spacing = spacing;
        effect->LineSpacing = lineSpacing;
        return effect;
    }
    // The top-left corner of every glyph: the first vertex of its quad, or of its six stream vertices.
    static std::vector<Vector3> Corners(const MeshData& m, int perGlyph) {
        // Copies the points out, so the result outlives a rebuild of the mesh. perGlyph is the
        // stride: 4 for quads, 6 for the stream.
        std::vector<Vector3> out;
        for (size_t i = 0; i < m.vertices.size(); i += static_cast<size_t>(perGlyph))
            out.push_back(m.vertices[i]);
        return out;
    }
    Text* text = nullptr;
};

TEST_F(TextSpacingTest, SpreadsCharactersByAlignmentAndMovesLinesDown) {
    using A = TextAnchor;
    struct Case {
        const char* what;
        const char* text;
        A anchor;
        float spacing, lineSpacing;
        std::vector<Vector2> offsets;  // per glyph
    };
    // In a line of n characters, character i moves by i x spacing when left-aligned, (i - (n - 1))
    // x spacing when right-aligned and (i - (n - 1) / 2) x spacing when centred; four centred
    // characters at spacing 1 thus start at -1.5. Blanks are not counted, so "d e" is a line of
    // two and its d moves by -2. Line k, counted from 0, moves down by k x lineSpacing.
    const Case cases[] = {
        {"left, two lines", "ab\ncd", A::UpperLeft, 2, 10, {{0, 0}, {2, 0}, {0, -10}, {2, -10}}},
        {"right: the last character stays", "abc", A::MiddleRight, 1, 0, {{-2, 0}, {-1, 0}, {0, 0}}},
        {"centre, four characters",
         "abcd",
         A::LowerCenter,
         1,
         0,
         {{-1.5f, 0}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 0}}},
        {"centre, three characters", "abc", A::UpperCenter, 1, 0, {{-1, 0}, {0, 0}, {1, 0}}},
        {"a blank takes no step", "a b", A::UpperLeft, 3, 0, {{0, 0}, {3, 0}}},
        {"an empty line still moves the next one down", "a\n\nb", A::MiddleLeft, 1, 5, {{0, 0}, {0, -10}}},
        {"right, lines of different lengths",
         "abc\nd e",
         A::LowerRight,
         2,
         4,
         {{-4, 0}, {-2, 0}, {0, 0}, {-2, -4}, {0, -4}}},
        {"no spacing: nothing moves", "ab\ncd", A::UpperLeft, 0, 0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        TextSpacing* effect = Spaced(c.text, c.anchor, c.spacing, c.lineSpacing);
        effect->SetEnabled(false);
        const std::vector<Vector3> before = Corners(text->mesh(), 4);
        effect->SetEnabled(true);
        const MeshData& m = text->mesh();
        ASSERT_EQ(m.vertexCount(), static_cast<int>(before.size()) * 6)
            << c.what << ": the stream, six per glyph";
        const std::vector<Vector3> after = Corners(m, 6);
        ASSERT_EQ(after.size(), c.offsets.size()) << c.what;
        for (size_t g = 0; g < after.size(); ++g) {
            EXPECT_FLOAT_EQ(after[g].x - before[g].x, c.offsets[g].x) << c.what << ", glyph " << g;
            EXPECT_FLOAT_EQ(after[g].y - before[g].y, c.offsets[g].y) << c.what << ", glyph " << g;
        }
        // All six vertices of a glyph move together.
        for (size_t i = 0; i < m.vertices.size(); i += 6)
            EXPECT_FLOAT_EQ(m.vertices[i + 5].x, m.vertices[i].x)
                << c.what << ": (2, 3, 0) ends at the top-left";
        // The cases share one UI root, so each label goes before the next one is built.
        Object::DestroyImmediate(text->gameObject());
    }
}

TEST_F(TextSpacingTest, CharactersWithoutGlyphsAreSkipped) {
    // Eight characters of tags around one glyph, and a second line cut off by the rectangle: indices past
    // the stream are skipped.
    TextSpacing* effect = Spaced("<b>xy</b>\nzz", TextAnchor::UpperLeft, 1, 10);
    text->gameObject()->rectTransform()->SetSizeDelta({300, 30});
    effect->SetEnabled(false);
    const std::vector<Vector3> before = Corners(text->mesh(), 4);
    effect->SetEnabled(true);
    const std::vector<Vector3> after = Corners(text->mesh(), 6);
    ASSERT_EQ(after.size(), 2u) << "only the first line fits";
    EXPECT_FLOAT_EQ(after[0].x - before[0].x, 0);
    // The y is the fifth character of the string, so a step by text position would move it by 4;
    // as the second glyph of the stream it moves by 1.
    EXPECT_FLOAT_EQ(after[1].x - before[1].x, 1)
        << "the second glyph takes the second character's step, tags or not";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TextSpacingTest, WithoutATextOnlyLogs) {
    SceneObject* go = ui->Rect("Picture", {100, 100});
    auto* img = go->AddComponent<Image>();
    go->AddComponent<TextSpacing>()->Spacing = 5;
    log.Clear();
    const MeshData& m = img->mesh();
    EXPECT_EQ(m.vertexCount(), 4) << "the image's own quad, not a stream";
    EXPECT_EQ(m.vertices[0], Vector3(-50, -50, 0));
    EXPECT_EQ(log.Formatted(), (std::vector<std::string>{"[E] Missing Text component"}));

    TextSpacing* inactive = Spaced("ab", TextAnchor::UpperLeft, 5, 0);
    inactive->gameObject()->SetActive(false);
    // Three glyphs at four vertices make 12; had the effect run, the stream would hold 18.
    text->SetText("abc");
    EXPECT_EQ(text->mesh().vertexCount(), 12) << "an inactive effect leaves the mesh alone";
}

}  // namespace
}  // namespace gh
