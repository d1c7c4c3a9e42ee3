#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "engine/content/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "ui/UIMessageBox.h"
#include "ui/UIMessageBoxSystem.h"
#include "ui/ViewFixture.h"
#include "ui/WindowMgr.h"

namespace gh {
namespace {

using ::testing::HasSubstr;
using Lines = std::vector<std::string>;

// A message-box template: the dialog class at the root with its references, the buttons and the
// toggle bound to its handlers. `skip` leaves one child out (its reference then finds nothing).
std::string BoxTemplate(const std::string& cls, const std::string& skip = "",
                        const std::string& rootType = "") {
    const std::string type = rootType.empty() ? cls : rootType;
    auto ref = [](const char* path, const char* comp) {
        return std::string(R"({"ref": "MainPanel/)") + path + R"(", "component": ")" + comp + R"("})";
    };
    auto bound = [&](const char* method) {
        return std::string(R"([{"target": {"ref": "", "component": ")") + type + R"("}, "method": ")" +
               method + R"("}])";
    };
    auto child = [&](const std::string& name, const std::string& components) {
        if (name == skip) return std::string();
        return R"({"name": ")" + name +
               R"(", "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [200, 60]},
                   "components": [)" +
               components + "]},";
    };
    std::string fields =
        "\"SureButton\": " + ref("BtnSure", "Button") + ", \"CancelButton\": " + ref("BtnCancel", "Button") +
        ", \"Context\": " + ref("TxtContext", "Text") + ", \"Title\": " + ref("TxtTitle", "Text") +
        ", \"Toggle_NotShow\": " + ref("Toggle", "Toggle");
    std::string children =
        child("TxtTitle", R"({"type": "Text", "fields": {"text": "Template title"}})") +
        child("TxtContext", R"({"type": "Text", "fields": {"text": "Template text"}})") +
        child("BtnSure", R"({"type": "Image"}, {"type": "Button", "fields": {"onClick": )" +
                             bound("OnClickSureBtn") + "}}") +
        child("BtnCancel", R"({"type": "Image"}, {"type": "Button", "fields": {"onClick": )" +
                               bound("OnClickCancelBtn") + "}}") +
        child("BtnClose", R"({"type": "Image"}, {"type": "Button", "fields": {"onClick": )" +
                              bound("OnClickCloseBtn") + "}}") +
        child("Toggle", R"({"type": "Image"}, {"type": "Toggle", "fields": {"onValueChanged": )" +
                            bound("OnToggleValueChange") + "}}");
    if (!children.empty()) children.pop_back();
    std::string panel = skip == "MainPanel" ? "" : R"({"name": "MainPanel", "children": [)" + children + "]}";
    return R"({"name": ")" + cls + R"(", "layer": 5,
               "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               "components": [{"type": ")" +
           type + R"(", "fields": {)" + (rootType.empty() ? fields : "") + R"(}}],
               "children": [)" +
           panel + "]}";
}

class UIMessageBoxTest : public test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        Template("UI/UIMessageBox", BoxTemplate("UIMessageBox"));
        Template("UI/UIMessageBoxSystem", BoxTemplate("UIMessageBoxSystem"));
        BuildUIRoot();
        StartGame();
        Run(R"(
            ok = UIMessageBox.OnBtnClick(function() note("ok") end)
            cancel = UIMessageBox.OnBtnClick(function() note("cancel") end)
            toggled = UIMessageBox.OnToggleSet(function(on) note("toggle " .. tostring(on)) end))");
        ClearJournal();
    }

    // Runs a chunk that returns a dialog.
    template <class Box = UIMessageBox>
    Box* ShowFromLua(const std::string& chunk) {
        std::vector<LuaValue> r = Lua().DoString("return " + chunk);
        Object* o = r.empty() ? nullptr : r.front().AsObject();
        return o ? o->As<Box>() : nullptr;
    }
    // The journal without the game-logic table's "OnUIOpen" lines.
    Lines Notes() {
        Lines out;
        for (std::string& l : Journal())
            if (l.rfind("OnUIOpen", 0) != 0) out.push_back(std::move(l));
        return out;
    }
    // A changed template file takes effect once the loaded one is forgotten.
    void Retemplate(const std::string& tpl) {
        Template("UI/UIMessageBox", tpl);
        Resources::UnloadAll();
    }
    static std::string TextOf(Text* t) { return t ? t->text() : "<none>"; }
    static SceneObject* Part(UIViewBehaviour* box, const char* name) {
        return Child(box->gameObject(), std::string("MainPanel/") + name);
    }
    static float PanelScale(UIViewBehaviour* box) {
        return static_cast<UIMessageBox*>(box)->MainPanel()->localScale().x;
    }
};

TEST_F(UIMessageBoxTest, EachShowFormFillsTheBoxAsItsRowSays) {
    struct Case {
        const char* call;
        const char* title;
        const char* context;
        bool cancelShown, toggleShown;
    };
    const Case cases[] = {
        {R"(UIMessageBox.Show("hello"))", "友情提示", "hello", false, false},
        {R"(UIMessageBox.Show("hello", "Title"))", "Title", "hello", false, false},
        // nil selects the title form with no title: the template's title stays.
        {R"(UIMessageBox.Show("hello", nil))", "Template title", "hello", false, false},
        {R"(UIMessageBox.Show("hello", ok))", "友情提示", "hello", false, false},
        {R"(UIMessageBox.Show("hello", "Title", ok))", "Title", "hello", false, false},
        {R"(UIMessageBox.Show("hello", ok, cancel))", "友情提示", "hello", true, false},
        {R"(UIMessageBox.Show("hello", "Title", ok, cancel))", "Title", "hello", true, false},
        {R"(UIMessageBox.Show("hello", ok, cancel, function() end))", "友情提示", "hello", true, false},
        {R"(UIMessageBox.Show("hello", ok, cancel, toggled))", "友情提示", "hello", true, true},
        {R"(UIMessageBox.Show("hello", ok, nil, toggled))", "友情提示", "hello", false, true},
        {R"(UIMessageBox.Show("hello", "Title", ok, cancel, toggled, nil))", "Title", "hello", true, true},
        // Only the six-argument form wraps plain functions.
        {R"(UIMessageBox.Show("hello", "Title", function() end, function() end, nil, nil))", "Title", "hello",
         true, false},
        // An empty message leaves the template's text.
        {R"(UIMessageBox.Show("", "Title"))", "Title", "Template text", false, false},
    };
    for (const Case& c : cases) {
        UIMessageBox* box = ShowFromLua(c.call);
        ASSERT_NE(box, nullptr) << c.call;
        EXPECT_EQ(TextOf(box->Title.Get()), c.title) << c.call;
        EXPECT_EQ(TextOf(box->Context.Get()), c.context) << c.call;
        EXPECT_EQ(box->CancelButton->gameObject()->activeSelf(), c.cancelShown) << c.call;
        EXPECT_EQ(box->Toggle_NotShow->gameObject()->activeSelf(), c.toggleShown) << c.call;
        EXPECT_FALSE(box->IsClosing()) << c.call;
        EXPECT_EQ(box->transform()->parent(), WindowMgr::Instance()->GetUIParent(UIType::WindowUI)) << c.call;
    }
    // Every call opened a box of its own.
    EXPECT_EQ(WindowMgr::Instance()->OpenCount(), std::size(cases));
}

TEST_F(UIMessageBoxTest, ArgumentsThatFitNoFormAreScriptErrors) {
    const char* const calls[] = {
        "UIMessageBox.Show()",
        R"(UIMessageBox.Show("a", "b", ok, cancel, toggled))",
        R"(UIMessageBox.Show("a", "b", ok, cancel, toggled, nil, nil))",
        // A plain function is no callback in the shorter forms.
        R"(UIMessageBox.Show("a", function() end))",
        R"(UIMessageBox.Show("a", function() end, nil))",
        // A callback of the twin class does not fit.
        R"(UIMessageBox.Show("a", UIMessageBoxSystem.OnBtnClick(function() end)))",
        R"(UIMessageBoxSystem.Show("a", ok))",
    };
    for (const char* call : calls) {
        try {
            Run(call);
            ADD_FAILURE() << call << " was accepted";
        } catch (const LuaException& e) {
            const bool system = std::string(call).rfind("UIMessageBoxSystem", 0) == 0;
            EXPECT_THAT(e.what(), HasSubstr(system ? "invalid arguments to method: UIMessageBoxSystem.Show"
                                                   : "invalid arguments to method: UIMessageBox.Show"))
                << call;
        }
    }
    EXPECT_EQ(WindowMgr::Instance()->OpenCount(), 0u);
}

TEST_F(UIMessageBoxTest, TheTwinOpensItsOwnTemplateWithItsOwnCallbacks) {
    Run(R"(sysOk = UIMessageBoxSystem.OnBtnClick(function() note("sys ok") end))");
    auto* box = ShowFromLua<UIMessageBoxSystem>(R"(UIMessageBoxSystem.Show("system", sysOk))");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->UIPath, "UI/UIMessageBoxSystem");
    EXPECT_EQ(TextOf(box->Title.Get()), "友情提示");
    Click(Part(box, "BtnSure"));
    EXPECT_EQ(Notes(), Lines{"sys ok"});
}

TEST_F(UIMessageBoxTest, AnAnswerRunsItsCallbackOnceThenTheBoxShrinksAndCloses) {
    struct Case {
        const char* button;
        Lines journal;
    };
    const Case cases[] = {
        {"BtnSure", {"ok"}},
        {"BtnCancel", {"cancel"}},
        // The close button never runs a callback.
        {"BtnClose", {}},
    };
    Frames(1);
    const size_t handles = Lua().HandleCount();
    for (const Case& c : cases) {
        ClearJournal();
        UIMessageBox* box = ShowFromLua(R"(UIMessageBox.Show("q", "t", ok, cancel))");
        Ref<UIMessageBox> alive(box);
        int64_t id = box->GUID;
        Frames(7, 0.05);
        SceneObject* button = Part(box, c.button);
        Click(button);
        // A second press falls on the closing flag.
        Click(button);
        Click(Part(box, "BtnSure"));
        EXPECT_EQ(Notes(), c.journal) << c.button;
        EXPECT_TRUE(box->IsClosing());
        Frames(5, 0.05);
        EXPECT_TRUE(alive) << c.button << ": still shrinking";
        Frames(2, 0.05);
        EXPECT_FALSE(alive) << c.button << ": closed after 0.3 s";
        EXPECT_EQ(WindowMgr::Instance()->GetUIByGUID(id), nullptr);
        Lines expected = c.journal;
        expected.push_back("OnUIClose " + std::to_string(id));
        EXPECT_EQ(Notes(), expected) << c.button;
    }
    Frames(1);
    // The boxes let their callbacks go with them (the script's own globals stay).
    EXPECT_EQ(Lua().HandleCount(), handles);
}

TEST_F(UIMessageBoxTest, ThePanelPopsInWithAnOvershootAndShrinksToNothing) {
    UIMessageBox* box = UIMessageBox::Show("q");
    ASSERT_NE(box->MainPanel(), nullptr);
    EXPECT_EQ(PanelScale(box), 0.0f);
    float peak = 0;
    for (int i = 0; i < 6; ++i) {
        Frames(1, 0.05);
        peak = std::max(peak, PanelScale(box));
    }
    EXPECT_GT(peak, 1.01f) << "back-out overshoots";
    EXPECT_FLOAT_EQ(PanelScale(box), 1.0f);

    Ref<UIMessageBox> alive(box);
    box->OnClickCloseBtn();
    float low = 1;
    for (int i = 0; i < 5; ++i) {
        Frames(1, 0.05);
        low = std::min(low, PanelScale(box));
        EXPECT_TRUE(alive);
    }
    EXPECT_GT(low, 0.0f);
    Frames(1, 0.05);
    EXPECT_FALSE(alive);
}

TEST_F(UIMessageBoxTest, TheStartHookRunsOnceAfterThePopInWithTheOkButton) {
    Run(R"(
        box = UIMessageBox.Show("q", ok, cancel, function(tr) note("start " .. tr.name) end)
        plain = UIMessageBox.Show("q", ok, cancel))");
    Frames(5, 0.05);
    EXPECT_TRUE(Notes().empty());
    Frames(2, 0.05);
    EXPECT_EQ(Notes(), Lines{"start BtnSure"});
    Frames(10, 0.05);
    EXPECT_EQ(Notes(), Lines{"start BtnSure"});
}

TEST_F(UIMessageBoxTest, TwoBoxesKeepTheirOwnCallbacks) {
    Run(R"(
        first = UIMessageBox.Show("a", UIMessageBox.OnBtnClick(function() note("first") end))
        second = UIMessageBox.Show("b", UIMessageBox.OnBtnClick(function() note("second") end)))");
    auto* first = ShowFromLua("first");
    auto* second = ShowFromLua("second");
    ASSERT_NE(first, second);
    EXPECT_EQ(second->GUID, first->GUID + 1);
    Click(Part(second, "BtnSure"));
    Click(Part(first, "BtnSure"));
    EXPECT_EQ(Notes(), (Lines{"second", "first"}));
}

TEST_F(UIMessageBoxTest, TheToggleTellsItsStateAndTheBoxStaysOpen) {
    UIMessageBox* box = ShowFromLua(R"(UIMessageBox.Show("q", ok, nil, toggled))");
    Toggle* toggle = box->Toggle_NotShow.Get();
    World::CallHook([&] { toggle->SetIsOn(!toggle->isOn()); });
    World::CallHook([&] { toggle->SetIsOn(!toggle->isOn()); });
    EXPECT_EQ(Notes(), (Lines{"toggle false", "toggle true"}));
    EXPECT_FALSE(box->IsClosing());
    // Without a toggle callback the change is not told.
    UIMessageBox* other = ShowFromLua(R"(UIMessageBox.Show("q"))");
    ClearJournal();
    other->OnToggleValueChange();
    EXPECT_TRUE(Notes().empty());
}

TEST_F(UIMessageBoxTest, AFailingCallbackLeavesTheBoxOpenForTheNextPress) {
    Run(R"(
        tries = 0
        box = UIMessageBox.Show("q", UIMessageBox.OnBtnClick(function()
            tries = tries + 1
            note("try " .. tries)
            if tries == 1 then error("not yet") end
        end)))");
    auto* box = ShowFromLua("box");
    Click(Part(box, "BtnSure"));
    EXPECT_TRUE(log.ContainsSubstring("not yet"));
    EXPECT_FALSE(box->IsClosing());
    Click(Part(box, "BtnSure"));
    EXPECT_EQ(Notes(), (Lines{"try 1", "try 2"}));
    EXPECT_TRUE(box->IsClosing());
}

TEST_F(UIMessageBoxTest, ClosingDropsGuideStartAndInitMakesTheButtonsAnswerAgain) {
    Run(R"(
        box = UIMessageBox.Show("q", ok)
        box.GuideStart = function() note("never") end)");
    auto* box = ShowFromLua("box");
    EXPECT_TRUE(box->GuideStart);
    Click(Part(box, "BtnSure"));
    EXPECT_FALSE(box->GuideStart);
    Run(R"(note(tostring(box.GuideStart)))");
    // A script that fills a closing box again gets its buttons back (the shrink still runs).
    Run(R"(box:Init("again", nil, UIMessageBox.OnBtnClick(function() note("again") end)))");
    EXPECT_FALSE(box->IsClosing());
    EXPECT_EQ(TextOf(box->Context.Get()), "again");
    Click(Part(box, "BtnSure"));
    EXPECT_EQ(Notes(), (Lines{"ok", "nil", "again"}));
}

TEST_F(UIMessageBoxTest, BadTemplatesFailShowAndLeaveTheViewOpen) {
    struct Case {
        const char* name;
        std::string tpl;
        const char* error;
    };
    const Case cases[] = {
        {"no MainPanel", BoxTemplate("UIMessageBox", "MainPanel"), "the child MainPanel is missing"},
        {"not a dialog", BoxTemplate("UIMessageBox", "", "UIViewBehaviour"), "is not a UIMessageBox"},
        {"no Cancel button", BoxTemplate("UIMessageBox", "BtnCancel"), "CancelButton is missing"},
        {"no toggle", BoxTemplate("UIMessageBox", "Toggle"), "Toggle_NotShow is missing"},
        {"no message text", BoxTemplate("UIMessageBox", "TxtContext"), "Context is missing"},
    };
    size_t open = 0;
    for (const Case& c : cases) {
        Retemplate(c.tpl);
        log.Clear();
        try {
            Run(R"(UIMessageBox.Show("q"))");
            ADD_FAILURE() << c.name << ": Show succeeded";
        } catch (const LuaException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.name;
        }
        EXPECT_EQ(WindowMgr::Instance()->OpenCount(), ++open) << c.name;
    }
    // A missing title is allowed, and so is a missing message text when none is given.
    Retemplate(BoxTemplate("UIMessageBox", "TxtTitle"));
    EXPECT_NE(ShowFromLua(R"(UIMessageBox.Show("q", "title"))"), nullptr);
    Retemplate(BoxTemplate("UIMessageBox", "TxtContext"));
    EXPECT_NE(ShowFromLua(R"(UIMessageBox.Show("", "title"))"), nullptr);
}

TEST_F(UIMessageBoxTest, HostCallersPassHostCallbacks) {
    int sure = 0;
    UIMessageBox* box = UIMessageBox::Show("update?", "Update", UIMessageBox::OnBtnClick([&] { ++sure; }),
                                           UIMessageBox::OnBtnClick([] {}));
    EXPECT_TRUE(box->CancelButton->gameObject()->activeSelf());
    Click(Part(box, "BtnSure"));
    EXPECT_EQ(sure, 1);
    Ref<UIMessageBox> alive(box);
    Frames(7, 0.05);
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace gh
