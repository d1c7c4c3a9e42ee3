/*
 * Shows toasts from C++ and from Lua and checks that the text is set, that the panel rises, and
 * that the view closes itself after two seconds. The fixture registers a template whose script is
 * the journal-writing `Probe`, then starts the game; a test opens toasts with `Show` and steps
 * time in frames of 0.1 s. Nothing here closes a toast by hand, so its disappearance always comes
 * from its own timing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "engine/content/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "ui/UISimpleMsg.h"
#include "ui/ViewFixture.h"
#include "ui/WindowMgr.h"

namespace gh {
namespace {

using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

// A toast template; `fields` are the UISimpleMsg fields, `type` the root component.
std::string ToastTemplate(const std::string& fields, const std::string& type = "UISimpleMsg") {
    // `fields` is spliced in right after `LuaName`, so a non-empty value must begin with a comma,
    // as `kToastRefs` does.
    return R"({"name": "UISimpleMsg", "layer": 5, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
               "components": [{"type": ")" +
           type + R"(", "fields": {"LuaName": "Probe")" + fields + R"(}}],
               "children": [{"name": "MainPanel", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5]},
                 "children": [{"name": "Txt", "components": [{"type": "Text", "fields": {"text": "template"}}]}]}]})";
}
const char* kToastRefs =
    R"(, "TextMsgShow": {"ref": "MainPanel/Txt", "component": "Text"}, "MainPanel": {"ref": "MainPanel"})";

class UISimpleMsgTest : public test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        Template("UI/UISimpleMsg", ToastTemplate(kToastRefs));
        BuildUIRoot();
        StartGame();
    }
    void Retemplate(const std::string& tpl) {
        Template("UI/UISimpleMsg", tpl);
        Resources::UnloadAll();
    }
    static float PanelY(UISimpleMsg* t) { return t->MainPanel->localPosition().y; }
};

TEST_F(UISimpleMsgTest, AToastRisesForTwoSecondsThenClosesItself) {
    // Where the moving part stands when the toast closes, and when that is.
    Run(R"(game.onClose = function(view)
        note(string.format("closed at %.2f y=%.3f", Time.time - shownAt, view.MainPanel.localPosition.y))
    end
    shownAt = Time.time)");
    UISimpleMsg* toast = UISimpleMsg::Show("saved");
    ASSERT_NE(toast, nullptr);
    Ref<UISimpleMsg> alive(toast);
    EXPECT_EQ(toast->TextMsgShow->text(), "saved");
    const Vector3 start = toast->MainPanel->localPosition();
    // One second is half of the rise, so the panel must be between its start and `kRiseY`, with x
    // unchanged. Nine more steps reach 1.9 s, still alive, and two more pass the two-second mark.
    Frames(10, 0.1);
    EXPECT_GT(PanelY(toast), start.y);
    EXPECT_LT(PanelY(toast), UISimpleMsg::kRiseY);
    EXPECT_FLOAT_EQ(toast->MainPanel->localPosition().x, start.x);
    Frames(9, 0.1);
    ASSERT_TRUE(alive);
    Frames(2, 0.1);
    EXPECT_FALSE(alive);
    EXPECT_THAT(Journal(), ::testing::Contains("closed at 2.00 y=100.000"));
    // The script of the view never hears "Start": the toast's own start hook replaces it.
    Lines journal = Journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Start"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "OnUpdate"), 1);
    EXPECT_EQ(journal.back(), "OnDestroy");
}

TEST_F(UISimpleMsgTest, ToastsOverlapAndEachClosesTwoSecondsAfterItStarts) {
    Ref<UISimpleMsg> first = UISimpleMsg::Show("one");
    // The second toast starts one second after the first. Eleven more steps put the first at 2.1 s
    // and the second at 1.1 s; a further ten bring the second to 2.1 s.
    Frames(10, 0.1);
    Ref<UISimpleMsg> second = UISimpleMsg::Show("two");
    ASSERT_NE(first.Get(), second.Get());
    EXPECT_EQ(WindowMgr::Instance()->OpenCount(), 2u);
    Frames(11, 0.1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    Frames(10, 0.1);
    EXPECT_FALSE(second);
}

TEST_F(UISimpleMsgTest, ShowAndInitFromScripts) {
    // `Init` on an open toast replaces its text, and both fields can be read from Lua.
    Run(R"(toast = UISimpleMsg.Show("from lua")
           toast:Init("changed")
           note(toast.TextMsgShow.text .. " " .. toast.MainPanel.name))");
    Lines journal = Journal();
    EXPECT_EQ(journal.back(), "changed MainPanel");
}

TEST_F(UISimpleMsgTest, BadTemplates) {
    struct Case {
        const char* name;
        std::string tpl;
        const char* error;  // null: Show works
    };
    // The first row needs no references, because the class of the root is refused before they
    // would matter.
    const Case cases[] = {
        {"not a toast", ToastTemplate("", "UIViewBehaviour"), "is not a UISimpleMsg"},
        {"no text", ToastTemplate(R"(, "MainPanel": {"ref": "MainPanel"})"), "TextMsgShow is missing"},
    };
    for (const Case& c : cases) {
        Retemplate(c.tpl);
        try {
            Run(R"(UISimpleMsg.Show("x"))");
            ADD_FAILURE() << c.name;
        } catch (const LuaException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.name;
        }
    }
    // Without the moving part the toast still goes away after the rise's time.
    Retemplate(ToastTemplate(R"(, "TextMsgShow": {"ref": "MainPanel/Txt", "component": "Text"})"));
    Ref<UISimpleMsg> toast = UISimpleMsg::Show("x");
    // `Show` accepts a toast without its panel, and the complaint is in the log after one frame.
    // Twenty more steps carry it past two seconds.
    Frames(1);
    EXPECT_TRUE(log.ContainsSubstring("MainPanel is missing"));
    Frames(20, 0.1);
    EXPECT_FALSE(toast);
}

}  // namespace
}  // namespace gh
