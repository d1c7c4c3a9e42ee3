/*
 * Opens message boxes from Lua and from C++ and checks which texts and buttons they show, which
 * callback a press runs and when they shrink away. The fixture registers JSON templates, starts
 * the game and leaves wrapped callbacks in Lua globals; a test then opens a box through the `Show`
 * table, presses its parts and reads what the callbacks noted in the journal. Time moves when a
 * test runs frames, so the 0.3 s pop-in and shrink are checked by counting 0.05 s steps. Journal,
 * Lua globals and open windows persist within a test, so loops clear the journal before a new
 * case.
 */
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
    // The root component normally has the class that gives the template its name. With `rootType`
    // the object keeps that name but carries another class, and the reference fields are left out
    // below, since they belong to the dialog class.
    const std::string type = rootType.empty() ? cls : rootType;
    auto ref = [](const char* path, const char* comp) {
        return std::string(R"({"ref": "MainPanel/)") + path + R"(", "component": ")" + comp + R"("})";
    };
    // Builds a one-entry listener list that names the root's component and one of its handler
    // methods. This is how a simulated press on a template button reaches the dialog without any
    // wiring in the test.
    auto bound = [&](const char* method) {
        return std::string(R"([{"target": {"ref": "", "component": ")") + type + R"("}, "method": ")" +
               method + R"("}])";
    };
    auto child = [&](const std::string& name, const std::string& components) {
        // Returning nothing, comma included, keeps the list well formed: what is returned for a
        // child carries its own trailing comma.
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
    // Title and message start with recognisable texts, so a test can tell a field that `Show` left
    // alone ("Template title") from one it filled.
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
    // Drops the comma after the last child present, because JSON allows none before the closing
    // bracket. It works whichever child was skipped: without the toggle, the comma removed is the
    // one after BtnClose.
    if (!children.empty()) children.pop_back();
    std::string panel = skip == "MainPanel" ? "" : R"({"name": "MainPanel", "children": [)" + children + "]}";
    // The reference fields are written just for the default root type. Leaving out MainPanel
    // removes all six children with it and leaves an empty child list.
    return R"({"name": ")" + cls + R"(", "layer": 5,
               "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
               "components": [{"type": ")" +
           type + R"(", "fields": {)" + (rootType.empty() ? fields : "") + R"(}}],
               "children": [)" +
           panel + "]}";
}

class UIMessageBoxTest : public test::ViewTest {
protected:
    // Both templates are registered before the game starts. The three globals hold callbacks
    // wrapped by `UIMessageBox`, the form its shorter argument lists demand; they note a line when
    // run, so a quiet journal proves that no callback fired.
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
        // The chunk must be an expression, since `return` is put in front: a `Show` call works,
        // and so does the name of a global that already holds a box. An empty result list or an
        // object of another class gives null.
        std::vector<LuaValue> r = Lua().DoString("return " + chunk);
        Object* o = r.empty() ? nullptr : r.front().AsObject();
        return o ? o->As<Box>() : nullptr;
    }
    // The journal without the game-logic table's "OnUIOpen" lines.
    Lines Notes() {
        // Only lines that begin with "OnUIOpen" are dropped. "OnUIClose 7" stays, for example,
        // which lets a test check that a box closed after its callback ran.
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
    // The cast is unchecked, so pass a `UIMessageBox`, not its twin. The x scale stands for the
    // whole panel.
    static float PanelScale(UIViewBehaviour* box) {
        return static_cast<UIMessageBox*>(box)->MainPanel()->localScale().x;
    }
};

// Every argument list of the Show table: the form it takes (told by the title, the Cancel button, the
// toggle and the start hook it leaves) or the script error of a list that fits none.
TEST_F(UIMessageBoxTest, EachArgumentListChoosesItsFormOrIsRefused) {
    // Rows that expect an error fill just the first two members; the loop moves on before it would
    // read their null texts.
    struct Case {
        const char* call;
        const char* error;  // the class named by the error; null when a form takes the call
        const char* title = nullptr;
        const char* context = nullptr;
        bool cancelShown = false, toggleShown = false, started = false;
    };
    constexpr const char* kBox = "UIMessageBox";
    constexpr const char* kSystem = "UIMessageBoxSystem";
    // Rows are grouped by argument count, and within a count the order of the forms decides what a
    // nil means. With two arguments nil is taken as a title, so the template's own title stays;
    // with three, a nil before `cancel` is an absent OK callback and the default title appears.
    // Short forms refuse a plain function as an answer callback and also a callback wrapped by the
    // other class, while the six-argument form wraps plain functions itself. A nil cancel callback
    // hides the Cancel button.
    const Case cases[] = {
        // 0 arguments
        {"UIMessageBox.Show()", kBox},
        // 1: (msg)
        {R"(UIMessageBox.Show("hello"))", nullptr, "友情提示", "hello", false, false, false},
        {R"(UIMessageBoxSystem.Show("hello"))", nullptr, "友情提示", "hello", false, false, false},
        // 2: (msg, title), then (msg, surecall)
        {R"(UIMessageBox.Show("hello", "Title"))", nullptr, "Title", "hello", false, false, false},
        {R"(UIMessageBox.Show("hello", nil))", nullptr, "Template title", "hello", false, false, false},
        {R"(UIMessageBox.Show("", "Title"))", nullptr, "Title", "Template text", false, false, false},
        {R"(UIMessageBox.Show("hello", ok))", nullptr, "友情提示", "hello", false, false, false},
        {R"(UIMessageBox.Show("hello", function() end))", kBox},
        {R"(UIMessageBox.Show("hello", 5))", kBox},
        {R"(UIMessageBox.Show("hello", UIMessageBoxSystem.OnBtnClick(function() end)))", kBox},
        {R"(UIMessageBoxSystem.Show("hello", ok))", kSystem},
        // 3: (msg, surecall, cancelcall), then (msg, title, surecall)
        {R"(UIMessageBox.Show("hello", ok, cancel))", nullptr, "友情提示", "hello", true, false, false},
        {R"(UIMessageBox.Show("hello", nil, cancel))", nullptr, "友情提示", "hello", true, false, false},
        {R"(UIMessageBox.Show("hello", "Title", ok))", nullptr, "Title", "hello", false, false, false},
        {R"(UIMessageBox.Show("hello", "Title", nil))", nullptr, "Title", "hello", false, false, false},
        {R"(UIMessageBox.Show("hello", function() end, nil))", kBox},
        // 4: (msg, surecall, cancelcall, start), then (..., togglerSetter), then (message, title, surecall,
        // cancelcall)
        {R"(UIMessageBox.Show("hello", ok, cancel, hook))", nullptr, "友情提示", "hello", true, false, true},
        {R"(UIMessageBox.Show("hello", ok, cancel, nil))", nullptr, "友情提示", "hello", true, false, false},
        {R"(UIMessageBox.Show("hello", ok, cancel, toggled))", nullptr, "友情提示", "hello", true, true,
         false},
        {R"(UIMessageBox.Show("hello", ok, nil, toggled))", nullptr, "友情提示", "hello", false, true, false},
        {R"(UIMessageBox.Show("hello", "Title", ok, cancel))", nullptr, "Title", "hello", true, false, false},
        {R"(UIMessageBox.Show("hello", "Title", ok, function() end))", kBox},
        // 5 arguments
        {R"(UIMessageBox.Show("hello", "Title", ok, cancel, toggled))", kBox},
        // 6: the full form; plain functions are wrapped here
        {R"(UIMessageBox.Show("hello", "Title", ok, cancel, toggled, hook))", nullptr, "Title", "hello", true,
         true, true},
        {R"(UIMessageBox.Show("hello", "Title", ok, cancel, toggled, nil))", nullptr, "Title", "hello", true,
         true, false},
        {R"(UIMessageBox.Show("hello", "Title", function() end, function() end, function() end, nil))",
         nullptr, "Title", "hello", true, true, false},
        {R"(UIMessageBox.Show("hello", "Title", ok, cancel, toggled, "hook"))", kBox},
        // 7 arguments
        {R"(UIMessageBox.Show("hello", "Title", ok, cancel, toggled, nil, nil))", kBox},
        {R"(UIMessageBoxSystem.Show("a", "b", nil, nil, nil, nil, nil))", kSystem},
    };
    // The start hook is a plain function, not a wrapped callback. It notes the name of the
    // transform it is given, which shows that the OK button is handed over.
    Run(R"(hook = function(tr) note("start " .. tr.name) end)");
    // Boxes stay open for the whole test, so this count grows with the accepted calls and is
    // compared with the window manager's total.
    size_t opened = 0;
    for (const Case& c : cases) {
        ClearJournal();
        // `pcall` turns a refusal into a value the test can read. The outcome is kept in globals
        // for the following chunks, and `ok_` has its underscore because `ok` is the callback that
        // the calls themselves pass.
        Run(std::string("ok_, result = pcall(function() return ") + c.call + " end)");
        if (c.error) {
            Run(R"(note(tostring(ok_)) note(tostring(result)))");
            Lines notes = Notes();
            ASSERT_EQ(notes.size(), 2u) << c.call;
            EXPECT_EQ(notes[0], "false") << c.call;
            // The error text (after the position, where there is one), then what was passed and the forms.
            const std::string expected =
                std::string("invalid arguments to method: ") + c.error + ".Show (got ";
            EXPECT_NE(notes[1].find(expected), std::string::npos) << c.call << ": " << notes[1];
            // The count must equal the number of calls accepted so far, so a refused list may not
            // leave a half-made window behind.
            EXPECT_EQ(WindowMgr::Instance()->OpenCount(), opened) << c.call << ": nothing opens";
            continue;
        }
        // Fetched as the base view because a row may open either class. The two casts below find
        // out which one it is, and the fields are then read from that one.
        UIViewBehaviour* view = ShowFromLua<UIViewBehaviour>("ok_ and result");
        ASSERT_NE(view, nullptr) << c.call;
        ++opened;
        auto* box = view->As<UIMessageBox>();
        auto* sys = view->As<UIMessageBoxSystem>();
        ASSERT_TRUE(box || sys) << c.call;
        Text* title = box ? box->Title.Get() : sys->Title.Get();
        Text* context = box ? box->Context.Get() : sys->Context.Get();
        Button* cancelButton = box ? box->CancelButton.Get() : sys->CancelButton.Get();
        Toggle* toggle = box ? box->Toggle_NotShow.Get() : sys->Toggle_NotShow.Get();
        EXPECT_EQ(TextOf(title), c.title) << c.call;
        EXPECT_EQ(TextOf(context), c.context) << c.call;
        EXPECT_EQ(cancelButton->gameObject()->activeSelf(), c.cancelShown) << c.call;
        EXPECT_EQ(toggle->gameObject()->activeSelf(), c.toggleShown) << c.call;
        EXPECT_EQ(view->transform()->parent(), WindowMgr::Instance()->GetUIParent(UIType::WindowUI))
            << c.call;
        // Seven steps of 0.05 s make 0.35 s, just past the 0.3 s pop-in, so a start hook has had
        // its chance to run before the journal is compared.
        Frames(7, 0.05);
        Lines notes = Notes();
        // The comparison is exact: besides checking the hook, it proves that opening a box and
        // letting it pop in runs none of the answer callbacks.
        EXPECT_EQ(notes, c.started ? Lines{"start BtnSure"} : Lines{}) << c.call;
    }
    // Every call that a form took opened a box of its own.
    EXPECT_EQ(WindowMgr::Instance()->OpenCount(), opened);
}

TEST_F(UIMessageBoxTest, TheTwinOpensItsOwnTemplateWithItsOwnCallbacks) {
    // The twin needs a callback made by its own `OnBtnClick`; the table above shows that it
    // refuses `ok`, which `UIMessageBox` wrapped.
    Run(R"(sysOk = UIMessageBoxSystem.OnBtnClick(function() note("sys ok") end))");
    auto* box = ShowFromLua<UIMessageBoxSystem>(R"(UIMessageBoxSystem.Show("system", sysOk))");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->UIPath, "UI/UIMessageBoxSystem");
    EXPECT_EQ(TextOf(box->Title.Get()), "友情提示");
    Click(Part(box, "BtnSure"));
    EXPECT_EQ(Notes(), Lines{"sys ok"});
}

// Three boxes are opened in turn, and each is answered with a different button. Every round checks
// the same sequence: the callback at the press, the closing flag, the shrink, and then the close
// reported by GUID.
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
    // Handles held by the fixture's globals are already in this number, so the final comparison
    // measures what the three boxes added and failed to release. A frame is run before both counts
    // to take them under like conditions.
    const size_t handles = Lua().HandleCount();
    for (const Case& c : cases) {
        ClearJournal();
        UIMessageBox* box = ShowFromLua(R"(UIMessageBox.Show("q", "t", ok, cancel))");
        // The reference turns false once the box is destroyed, which the raw pointer cannot tell.
        // The GUID is copied for the same reason: it is needed after the box has gone.
        Ref<UIMessageBox> alive(box);
        int64_t id = box->GUID;
        Frames(7, 0.05);
        SceneObject* button = Part(box, c.button);
        Click(button);
        // A second press falls on the closing flag.
        Click(button);
        // The OK button is pressed as well, to show that the closing flag blocks all answers, not
        // just a repeat of the same one. In the Cancel row the journal must still hold "cancel"
        // alone.
        Click(Part(box, "BtnSure"));
        EXPECT_EQ(Notes(), c.journal) << c.button;
        EXPECT_TRUE(box->IsClosing());
        // Five steps reach 0.25 s, inside the 0.3 s shrink; two more reach 0.35 s, beyond it. The
        // margin on both sides keeps the check from hanging on the exact closing frame.
        Frames(5, 0.05);
        EXPECT_TRUE(alive) << c.button << ": still shrinking";
        Frames(2, 0.05);
        EXPECT_FALSE(alive) << c.button << ": closed after 0.3 s";
        EXPECT_EQ(WindowMgr::Instance()->GetUIByGUID(id), nullptr);
        // The close line must follow the callback's line, so the expected list is the earlier one
        // with the close added at its end.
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
    // No frame has run yet, so the zero scale must be set by `Show` itself; otherwise the panel
    // would appear at full size before it pops in.
    EXPECT_EQ(PanelScale(box), 0.0f);
    float peak = 0;
    // Six steps add up to the full 0.3 s. The highest scale seen must pass 1.01, and the last step
    // must still land on 1, so the overshoot is undone within the animation.
    for (int i = 0; i < 6; ++i) {
        Frames(1, 0.05);
        peak = std::max(peak, PanelScale(box));
    }
    EXPECT_GT(peak, 1.01f) << "back-out overshoots";
    EXPECT_FLOAT_EQ(PanelScale(box), 1.0f);

    Ref<UIMessageBox> alive(box);
    box->OnClickCloseBtn();
    // The lowest scale over the first 0.25 s has to stay above zero while the box lives. The sixth
    // step completes 0.3 s and destroys it, so the box may not be touched after that.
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
    // The second box takes the same callbacks but no hook. It pops in alongside the first and must
    // add no line of its own.
    Run(R"(
        box = UIMessageBox.Show("q", ok, cancel, function(tr) note("start " .. tr.name) end)
        plain = UIMessageBox.Show("q", ok, cancel))");
    // At 0.25 s the pop-in is still running, so the hook may not have fired; at 0.35 s it must
    // have. The further ten steps, half a second, show that it does not fire again.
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
    // GUIDs count up by one per opened view, so two boxes opened back to back have neighbouring
    // numbers.
    EXPECT_EQ(second->GUID, first->GUID + 1);
    // The later box is answered first. The notes must follow the order of the presses, which would
    // fail if the second `Show` had reused or overwritten the callback of the first box.
    Click(Part(second, "BtnSure"));
    Click(Part(first, "BtnSure"));
    EXPECT_EQ(Notes(), (Lines{"second", "first"}));
}

TEST_F(UIMessageBoxTest, TheToggleTellsItsStateAndTheBoxStaysOpen) {
    UIMessageBox* box = ShowFromLua(R"(UIMessageBox.Show("q", ok, nil, toggled))");
    Toggle* toggle = box->Toggle_NotShow.Get();
    // The template binds the toggle's change event to the box, so setting the state is enough to
    // reach the callback. The toggle starts on: the first flip reports false and the second true.
    World::CallHook([&] { toggle->SetIsOn(!toggle->isOn()); });
    World::CallHook([&] { toggle->SetIsOn(!toggle->isOn()); });
    EXPECT_EQ(Notes(), (Lines{"toggle false", "toggle true"}));
    EXPECT_FALSE(box->IsClosing());
    // Without a toggle callback the change is not told.
    UIMessageBox* other = ShowFromLua(R"(UIMessageBox.Show("q"))");
    ClearJournal();
    // The handler is called directly on a box that has no toggle callback; it must cope with the
    // missing one and note nothing.
    other->OnToggleValueChange();
    EXPECT_TRUE(Notes().empty());
}

TEST_F(UIMessageBoxTest, AFailingCallbackLeavesTheBoxOpenForTheNextPress) {
    // The callback notes its attempt before it may raise an error, so even the failed press leaves
    // a line. Since `tries` is a global, the second press takes the other path and returns
    // normally.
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
    // An error ends up in the log and not in the test, and the closing flag stays down. A box that
    // closed on a failed answer would leave the user no way to try again.
    EXPECT_FALSE(box->IsClosing());
    Click(Part(box, "BtnSure"));
    EXPECT_EQ(Notes(), (Lines{"try 1", "try 2"}));
    EXPECT_TRUE(box->IsClosing());
}

TEST_F(UIMessageBoxTest, ClosingDropsGuideStartAndInitMakesTheButtonsAnswerAgain) {
    // `GuideStart` is set from the script and read from both sides below. Its function would note
    // "never", a line the final journal comparison excludes.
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
    // `Init` lowers the closing flag, which is what lets the next press answer. No frame has run
    // since the first press, so the shrink has not had time to destroy the box.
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
    // The Cancel button and the toggle are required although the call passes no callback for
    // either. The "not a dialog" row puts the plain view class on the root, so the failure comes
    // from the class check and not from a missing reference.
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
        // A script error that no `pcall` catches leaves `Run` as a `LuaException`. If `Show`
        // wrongly succeeds, the line after it records a failure and the loop goes on with the next
        // row.
        try {
            Run(R"(UIMessageBox.Show("q"))");
            ADD_FAILURE() << c.name << ": Show succeeded";
        } catch (const LuaException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.name;
        }
        // The expected count rises in each round because the view is opened before its parts are
        // checked, and a failing `Show` does not close it again.
        EXPECT_EQ(WindowMgr::Instance()->OpenCount(), ++open) << c.name;
    }
    // A missing title is allowed, and so is a missing message text when none is given.
    Retemplate(BoxTemplate("UIMessageBox", "TxtTitle"));
    EXPECT_NE(ShowFromLua(R"(UIMessageBox.Show("q", "title"))"), nullptr);
    Retemplate(BoxTemplate("UIMessageBox", "TxtContext"));
    EXPECT_NE(ShowFromLua(R"(UIMessageBox.Show("", "title"))"), nullptr);
}

TEST_F(UIMessageBoxTest, HostCallersPassHostCallbacks) {
    // The counter is captured by reference, so it must live as long as the box can still be
    // answered. The Cancel callback does nothing, yet passing it is enough to make that button
    // visible.
    int sure = 0;
    UIMessageBox* box = UIMessageBox::Show("update?", "Update", UIMessageBox::OnBtnClick([&] { ++sure; }),
                                           UIMessageBox::OnBtnClick([] {}));
    EXPECT_TRUE(box->CancelButton->gameObject()->activeSelf());
    Click(Part(box, "BtnSure"));
    EXPECT_EQ(sure, 1);
    Ref<UIMessageBox> alive(box);
    // The press came before any frame had run, so this also covers a box answered ahead of its
    // pop-in; 0.35 s later it must be gone all the same.
    Frames(7, 0.05);
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace gh
