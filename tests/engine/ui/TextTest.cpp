#include <gtest/gtest.h>

#include <optional>

#include "UITestScene.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

// A text laid out one quad per UTF-16 unit, as subclasses that map characters to vertices ask for.
class PerCharacterText : public Text {
    GH_OBJECT(PerCharacterText, Text)
public:
    PerCharacterText() { m_quadPerCharacter = true; }
};

class TextTest : public test::EngineTest {
protected:
    // A 200 x 100 label centred on the canvas, font size 20, upper-left: its first line's glyphs run
    // from x = -100 and span y 28 .. 48 (a 24-unit line whose glyph box starts 2 above its bottom).
    template <class T = Text>
    T* Label(const char* text) {
        SceneObject* go = scene->Rect("Label", {200, 100});
        auto* t = go->AddComponent<T>();
        t->SetFontSize(20);
        t->SetText(text);
        return t;
    }
    void SetUp() override {
        EngineTest::SetUp();
        scene.emplace();
    }
    std::optional<test::UIScene> scene;
};

TEST_F(TextTest, ColorTagsColourTheirGlyphs) {
    Text* t = Label("a<color=blue>b<color=#ff000080>c</color>d</color>e<color=nope>f</color>");
    t->SetColor({0, 1, 0, 1});
    const MeshData& m = t->mesh();
    ASSERT_EQ(m.vertexCount(), 6 * 4) << "tags make no glyph";
    const Color32 expected[] = {{0, 255, 0, 255}, {0, 0, 255, 255}, {255, 0, 0, 128},
                                {0, 0, 255, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}};
    for (int g = 0; g < 6; ++g)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(m.colors[g * 4 + k], expected[g]) << "glyph " << g;
    EXPECT_FLOAT_EQ(t->preferredWidth(), 60) << "tags take no room";
}

TEST_F(TextTest, QuadTagMakesOnePlaceholderGlyphOfItsSize) {
    struct Case {
        const char* text;
        float width, height;  // of the placeholder glyph
    };
    const Case cases[] = {
        {"<quad name=smile size=36 width=1 />x", 36, 36},
        {"<quad name=smile size=36 width=2 />x", 72, 36},
        // A size written as a percentage is read as the plain number.
        {"<quad name=smile size=30% width=1 />x", 30, 30},
    };
    for (const Case& c : cases) {
        Text* t = Label(c.text);
        const MeshData& m = t->mesh();
        ASSERT_EQ(m.vertexCount(), 8) << c.text << ": the placeholder and x";
        // Top-left, top-right, bottom-right, bottom-left.
        EXPECT_FLOAT_EQ(m.vertices[0].x, -100) << c.text;
        EXPECT_FLOAT_EQ(m.vertices[1].x - m.vertices[0].x, c.width) << c.text;
        EXPECT_FLOAT_EQ(m.vertices[0].y - m.vertices[3].y, c.height) << c.text;
        EXPECT_FLOAT_EQ(m.vertices[4].x, -100 + c.width) << c.text << ": x follows the placeholder";
        EXPECT_FLOAT_EQ(t->preferredHeight(), 1.2f * c.height) << c.text << ": the line grows with it";
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(TextTest, PerCharacterModeGivesFourVerticesToEveryUnit) {
    struct Case {
        const char* text;
        int units;
        int unit;    // a visible character...
        float left;  // ...and the left edge of its glyph
        int glyphs;  // quads with triangles
    };
    const Case cases[] = {
        {"abc", 3, 2, -80, 3},
        // a, the tag <b> (three units), c, a blank, d.
        {"a<b>c d", 7, 6, -70, 3},
        // A character outside the Basic Multilingual Plane is two units and one wide glyph.
        {"x\xF0\x9F\x98\x80y", 4, 3, -70, 3},
        // Line breaks are units too: d starts the second line.
        {"ab\nd", 4, 3, -100, 3},
        {"<color=red>xy</color>", 21, 12, -90, 2},
    };
    for (const Case& c : cases) {
        auto* t = Label<PerCharacterText>(c.text);
        const MeshData& m = t->mesh();
        ASSERT_EQ(m.vertexCount(), c.units * 4) << c.text;
        EXPECT_FLOAT_EQ(m.vertices[static_cast<size_t>(c.unit * 4)].x, c.left) << c.text;
        EXPECT_EQ(m.triangles.size(), static_cast<size_t>(c.glyphs * 6)) << c.text;
        // The invisible units collapse to a point.
        for (int u = 0; u < c.units; ++u) {
            const Vector3* q = &m.vertices[static_cast<size_t>(u * 4)];
            bool point = q[0] == q[1] && q[1] == q[2] && q[2] == q[3];
            bool visibleGlyph = q[1].x > q[0].x;
            EXPECT_TRUE(point || visibleGlyph) << c.text << " unit " << u;
        }
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(TextTest, IsALayoutSourceOfItsPreferredSize) {
    Text* t = Label("abcd");
    const LayoutSource& src = *t;
    EXPECT_FLOAT_EQ(src.preferredWidth(), 40);
    EXPECT_FLOAT_EQ(src.preferredHeight(), 24);
    EXPECT_FLOAT_EQ(src.minWidth(), 0);
    EXPECT_LT(src.flexibleWidth(), 0) << "not flexible";
}

}  // namespace
}  // namespace gh
