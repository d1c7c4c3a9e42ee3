#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/Input.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TemplateIO.h"
#include "engine/ui/Image.h"
#include "widgets/LinkImageText.h"

namespace gh {
namespace {

// Exposes the rendered-text builder.
class ProbeText : public LinkImageText {
    GH_OBJECT(ProbeText, LinkImageText)
public:
    using LinkImageText::GetOutputText;
};

std::string Png() {
    auto* t = new Texture2D(4, 4);
    std::string png = t->EncodeToPNG();
    Object::DestroyImmediate(t);
    return png;
}

// The emoji set "Icon/Emoji" among the built-in resources holds "smile" and "sad". Rich texts are
// 400 x 100, centred on the canvas (their local space is the canvas's), font size 20: narrow
// characters are 10 wide, the first line starts at x = -200.
class LinkImageTextTest : public test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        Application::SetPaths((dir.path() / "app").string(), (dir.path() / "data").string());
        Resources::SetRoot((dir.path() / "app" / "Resources").string());
        dir.Write("app/Resources/Icon/Emoji/smile.png", Png());
        dir.Write("app/Resources/Icon/Emoji/sad.png", Png());
    }
    void TearDown() override {
        Resources::SetRoot("");
        WidgetTest::TearDown();
    }
    template <class T = LinkImageText>
    T* Rich(const std::string& text, Vector2 size = {400, 100}) {
        SceneObject* go = ui->Rect("Rich", size);
        auto* t = go->AddComponent<T>();
        t->SetFontSize(20);
        t->SetText(text);
        return t;
    }
    std::vector<Image*> EnabledImages(LinkImageText* t) {
        std::vector<Image*> out;
        for (Image* img : t->gameObject()->GetComponentsInChildren<Image>())
            if (img->enabled()) out.push_back(img);
        return out;
    }
    void Tap(Vector2 canvasLocal) {
        Vector2 at = ui->ScreenOf(canvasLocal);
        Input::QueuePointer(Input::PointerKind::Down, at);
        Frames(1);
        Input::QueuePointer(Input::PointerKind::Up, at);
        Frames(1);
    }
    test::TempDir dir;
};

TEST_F(LinkImageTextTest, LinksRenderBlueAndRecordTheirVertexRange) {
    struct Link {
        int start, end;
        std::string name;
    };
    struct Case {
        std::string text, output;
        std::vector<Link> links;
    };
    const Case cases[] = {
        // 2 + 12 units before the link text: 4 x 14 = 56; its two units end at 4 x 16 - 1.
        {"中文<a href=7>xy</a>c", "中文<color=blue>xy</color>c", {{56, 63, "7"}}},
        {"ab<a href=7>xy</a>c", "ab<color=blue>xy</color>c", {{56, 63, "7"}}},
        {"<a href=a>1</a><a href=b>22</a>",
         "<color=blue>1</color><color=blue>22</color>",
         {{48, 51, "a"}, {4 * 33, 4 * 35 - 1, "b"}}},
        // The link text is the shortest up to the first closing tag, across lines.
        {"<a href=n>x\ny</a></a>", "<color=blue>x\ny</color></a>", {{48, 59, "n"}}},
        // An href ends at white space, so this is no link.
        {"<a href=a b>x</a>", "<a href=a b>x</a>", {}},
        {"plain <b>text</b>", "plain <b>text</b>", {}},
        // Characters outside the Basic Multilingual Plane count two units.
        {"\xF0\x9F\x98\x80<a href=e>z</a>", "\xF0\x9F\x98\x80<color=blue>z</color>", {{56, 59, "e"}}},
    };
    for (const Case& c : cases) {
        auto* t = Rich<ProbeText>("");
        EXPECT_EQ(t->GetOutputText(c.text), c.output) << c.text;
        ASSERT_EQ(t->hrefInfos().size(), c.links.size()) << c.text;
        for (size_t i = 0; i < c.links.size(); ++i) {
            EXPECT_EQ(t->hrefInfos()[i].startIndex, c.links[i].start) << c.text;
            EXPECT_EQ(t->hrefInfos()[i].endIndex, c.links[i].end) << c.text;
            EXPECT_EQ(t->hrefInfos()[i].name, c.links[i].name) << c.text;
        }
        t->SetText(c.text);
        EXPECT_EQ(t->outputText(), c.output) << "what the text renders";
        EXPECT_EQ(t->text(), c.text) << "its own text stays";
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(LinkImageTextTest, EmojiImagesReplaceTheirPlaceholderGlyphs) {
    // The first tag starts at character 2 (vertex 11), the second after it and "c".
    const std::string smile = "<quad name=smile size=36 width=1 />",
                      sad = "<quad name=sad size=24% width=1 />";
    SceneObject* holder = ui->Rect("Rich", {400, 100});
    holder->SetLayer(5);
    // An image already under the text is reused before a new one is made.
    SceneObject* existing = test::UIScene::Rect("Old", holder->transform(), {5, 5});
    existing->AddComponent<Image>();
    auto* t = holder->AddComponent<LinkImageText>();
    t->SetFontSize(20);
    t->SetText("ab" + smile + "c" + sad);
    const MeshData& m = t->mesh();
    ASSERT_EQ(m.vertexCount(), 4 * static_cast<int>(2 + smile.size() + 1 + sad.size()));

    const std::vector<Image*> images = EnabledImages(t);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->gameObject(), existing);
    EXPECT_EQ(images[1]->gameObject()->GetName(), "Image") << "made by the default image factory";
    EXPECT_EQ(images[1]->transform()->parent(), t->transform());
    EXPECT_EQ(images[1]->gameObject()->layer(), holder->layer());
    struct Want {
        const char* sprite;
        float size;
        int vertex;
    };
    const Want want[2] = {{"smile", 36, 11}, {"sad", 24, 4 * static_cast<int>(2 + smile.size() + 1) + 3}};
    for (int i = 0; i < 2; ++i) {
        Image* img = images[static_cast<size_t>(i)];
        ASSERT_TRUE(img->sprite()) << want[i].sprite;
        EXPECT_EQ(img->sprite()->GetName(), want[i].sprite);
        RectTransform* rt = img->rectTransform();
        EXPECT_EQ(rt->sizeDelta(), Vector2(want[i].size, want[i].size)) << "from the tag (a '%' read past)";
        // The placeholder collapsed onto its top-left corner; the image sits over the glyph box.
        const Vector3 topLeft = m.vertices[static_cast<size_t>(want[i].vertex - 3)];
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(m.vertices[static_cast<size_t>(want[i].vertex - k)], topLeft) << i;
        EXPECT_FLOAT_EQ(rt->anchoredPosition().x, topLeft.x + want[i].size / 2) << want[i].sprite;
        EXPECT_FLOAT_EQ(rt->anchoredPosition().y, topLeft.y - want[i].size / 2) << want[i].sprite;
    }
    // The first placeholder is the 36-unit glyph after "ab".
    EXPECT_FLOAT_EQ(m.vertices[8].x, -180);

    // Fewer emoji: the surplus image is disabled, not destroyed; more again: it comes back.
    t->SetText("x" + sad);
    t->mesh();
    ASSERT_EQ(EnabledImages(t).size(), 1u);
    EXPECT_EQ(EnabledImages(t)[0], images[0]);
    EXPECT_EQ(images[0]->sprite()->GetName(), "sad");
    EXPECT_TRUE(Object::IsLive(images[1]));
    EXPECT_FALSE(images[1]->enabled());
    t->SetText("plain");
    EXPECT_TRUE(EnabledImages(t).empty());
    t->SetText(smile + smile);
    EXPECT_EQ(EnabledImages(t), images) << "the same two images";
    EXPECT_EQ(t->gameObject()->GetComponentsInChildren<Image>(true).size(), 2u) << "no new ones";
}

TEST_F(LinkImageTextTest, UnknownEmojiHaveNoSpriteAndTheSetLoadsOnce) {
    LinkImageText* t = Rich("<quad name=wink size=30 width=1 />");
    ASSERT_EQ(EnabledImages(t).size(), 1u);
    Image* img = EnabledImages(t)[0];
    EXPECT_FALSE(img->sprite()) << "a name the set lacks";
    EXPECT_EQ(img->rectTransform()->sizeDelta(), Vector2(30, 30));

    // The set was read at the first lookup: a sprite added since is not found, and nothing is read again.
    dir.Write("app/Resources/Icon/Emoji/wink.png", Png());
    Resources::SetRoot((dir.path() / "app" / "Resources").string());
    t->SetText("<quad name=wink size=31 width=1 />");
    EXPECT_FALSE(img->sprite());
    LinkImageText::ResetEmojiSet();
    t->SetText("<quad name=wink size=32 width=1 />");
    ASSERT_TRUE(img->sprite()) << "a fresh load finds it";

    // A set that is missing altogether loads as empty, once.
    LinkImageText::ResetEmojiSet();
    Resources::SetRoot((dir.path() / "nothing").string());
    EXPECT_EQ(LinkImageText::LoadEmojiResource("smile"), nullptr);
    Resources::SetRoot((dir.path() / "app" / "Resources").string());
    EXPECT_EQ(LinkImageText::LoadEmojiResource("smile"), nullptr) << "the empty set is kept";
}

TEST_F(LinkImageTextTest, TapInsideALinkRaisesItsNameOnce) {
    LinkImageText* t = Rich("ab<a href=7>xy</a>c");
    std::vector<std::string> clicked;
    t->onHrefClick().AddListener([&clicked](std::string name) { clicked.push_back(name); });
    Frames(1);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    ASSERT_EQ(t->hrefInfos()[0].boxes.size(), 1u);
    const Rect box = t->hrefInfos()[0].boxes[0];
    // "xy" follows "ab": x from -180 to -160, on the first line's glyph band.
    EXPECT_FLOAT_EQ(box.x, -180);
    EXPECT_FLOAT_EQ(box.xMax(), -160);
    EXPECT_FLOAT_EQ(box.y, 28);
    EXPECT_FLOAT_EQ(box.yMax(), 48);

    Tap(box.center());
    EXPECT_EQ(clicked, (std::vector<std::string>{"7"}));
    Tap({-195, 38});
    Tap({-155, 38});
    EXPECT_EQ(clicked.size(), 1u) << "on 'a' and on 'c' nothing";
}

TEST_F(LinkImageTextTest, AWrappedLinkHasABoxPerLine) {
    // 100 wide: "aaaa" and six b's fill the first line, the last two b's start the second.
    LinkImageText* t = Rich("aaaa<a href=w>bbbbbbbb</a>", {100, 100});
    int clicks = 0;
    t->onHrefClick().AddListener([&clicks](std::string name) {
        EXPECT_EQ(name, "w");
        ++clicks;
    });
    Frames(1);
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    const std::vector<Rect>& boxes = t->hrefInfos()[0].boxes;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_FLOAT_EQ(boxes[0].x, -10);
    EXPECT_FLOAT_EQ(boxes[0].xMax(), 50);
    EXPECT_FLOAT_EQ(boxes[1].x, -50);
    EXPECT_FLOAT_EQ(boxes[1].xMax(), -30);
    EXPECT_LT(boxes[1].yMax(), boxes[0].y) << "the second box is below the first";

    Tap(boxes[0].center());
    Tap(boxes[1].center());
    EXPECT_EQ(clicks, 2) << "once for each tap";
    Tap({40, boxes[1].center().y});
    EXPECT_EQ(clicks, 2) << "beside the second line's part";
}

TEST_F(LinkImageTextTest, InactiveTextsPlaceTheirImagesWhenEnabled) {
    SceneObject* go = ui->Rect("Rich", {400, 100});
    go->SetActive(false);
    auto* t = go->AddComponent<LinkImageText>();
    t->SetText("<a href=1>go</a><quad name=smile size=20 width=1 />");
    EXPECT_EQ(t->outputText(), "<color=blue>go</color><quad name=smile size=20 width=1 />");
    EXPECT_TRUE(go->GetComponentsInChildren<Image>(true).empty()) << "no image while inactive";
    go->SetActive(true);
    ASSERT_EQ(EnabledImages(t).size(), 1u);
    EXPECT_EQ(EnabledImages(t)[0]->sprite()->GetName(), "smile");
}

TEST_F(LinkImageTextTest, TemplatesBindReceiversToTheLinkEvent) {
    const char* kTemplate =
        R"({"format": "gamehost.template/1", "root": {"name": "Panel", "rect": {"sizeDelta": [400, 100]}, "children": [
        {"name": "Rich", "rect": {"sizeDelta": [400, 100]}, "components": [{"type": "LinkImageText", "fields": {
            "text": "<a href=go>tap</a>", "fontSize": 20,
            "onHrefClick": [{"target": {"ref": "Flag"}, "method": "SetActive", "arg": false}]}}]},
        {"name": "Flag"}]}})";
    std::string error;
    SceneObject* asset = TemplateIO::LoadTemplate(kTemplate, &error);
    ASSERT_TRUE(asset) << error;
    SceneObject* panel = SceneObject::Instantiate(asset, ui->root());
    Frames(1);
    auto* t = panel->transform()->Find("Rich")->gameObject()->GetComponent<LinkImageText>();
    ASSERT_EQ(t->hrefInfos().size(), 1u);
    ASSERT_EQ(t->hrefInfos()[0].boxes.size(), 1u);
    Tap(t->hrefInfos()[0].boxes[0].center());
    EXPECT_FALSE(panel->transform()->Find("Flag")->gameObject()->activeSelf());
}

}  // namespace
}  // namespace gh
