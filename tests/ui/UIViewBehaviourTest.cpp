/*
 * Opens views bound to small Lua scripts and compares the journal those scripts write with the
 * exact order of hooks expected. The first tests cover how `LuaName` leads to a module, how
 * activation and updates are relayed, the sprite cache and closing; the `ClickTest` ones register
 * Lua click handlers on buttons and press them. Views are opened through the window manager,
 * except where a test builds one by hand. GUIDs count up from 1 within a test, so the numbers in
 * the expected lines depend on how many views were opened before.
 */
#include <gtest/gtest.h>

#include "bind/LuaState.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "ui/UIViewBehaviour.h"
#include "ui/ViewFixture.h"
#include "ui/WindowMgr.h"

namespace gh {
namespace {

using Lines = std::vector<std::string>;

class UIViewBehaviourTest : public test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        BuildUIRoot();
        StartGame();
    }
    UIViewBehaviour* Open(const std::string& name) { return WindowMgr::Instance()->CreateUIByName(name); }
};

TEST_F(UIViewBehaviourTest, BindsTheModuleThatLuaNameNames) {
    // A row describes one script module and all that should follow from it, from opening to
    // closing.
    struct Case {
        const char* luaName;
        const char* module;  // where the source goes; null: no module
        const char* source;
        const char* boundName;
        Lines journal;  // after opening, two frames and closing
        const char* logLine;
    };
    // A well-behaved module: `New` returns a fresh table that finds its methods through `__index`.
    // It has no `OnUpdate`, `OnEnable` or `OnDisable`, so the expected journals can leave those
    // out.
    const std::string probe = R"(
        local M = {} M.__index = M
        function M.New() note("New") return setmetatable({}, M) end
        function M:Awake(view) note("Awake " .. view.LuaName) end
        function M:Start() note("Start") end
        function M:OnDestroy() note("OnDestroy") end
        return M)";
    // A bare name gets the "UI/" prefix, so "Hall" binds "UI/Hall", while a name with a folder is
    // kept as it is. A module without `New` serves as the table itself, which `rawequal` confirms.
    // If `New` returns nothing, no hook of the module is called after it, though the view still
    // opens and closes. The same holds for a module that cannot be found.
    const Case cases[] = {
        {"Hall",
         "UI/Hall",
         probe.c_str(),
         "UI/Hall",
         {"New", "Awake UI/Hall", "OnUIOpen 1", "Start", "OnUIClose 1", "OnDestroy"},
         nullptr},
        {"Game/Hall",
         "Game/Hall",
         probe.c_str(),
         "Game/Hall",
         {"New", "Awake Game/Hall", "OnUIOpen 2", "Start", "OnUIClose 2", "OnDestroy"},
         nullptr},
        {"NoNew",
         "UI/NoNew",
         "local M = {} function M.Awake(t, view) note('Awake module ' .. tostring(rawequal(t, M))) end "
         "return M",
         "UI/NoNew",
         {"Awake module true", "OnUIOpen 3", "OnUIClose 3"},
         "[W] UI Lua not has new() function, will use the default table"},
        {"NilNew",
         "UI/NilNew",
         R"(
            local M = {}
            function M.New() note("New") end
            function M.Awake() note("Awake") end
            function M.Start() note("Start") end
            function M.OnUpdate() note("OnUpdate") end
            function M.OnDestroy() note("OnDestroy") end
            return M)",
         "UI/NilNew",
         {"New", "OnUIOpen 4", "OnUIClose 4"},
         "[E] UI Lua must return uiTable"},
        {"Missing", nullptr, nullptr, "UI/Missing", {"OnUIOpen 5", "OnUIClose 5"}, nullptr},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A new template name per row gives each view its own template and keeps rows from meeting
        // what an earlier one loaded.
        std::string tpl = "T" + std::to_string(i++);
        if (c.module) Script(c.module, c.source);
        Template("UI/" + tpl, ViewRoot(tpl, std::string(R"("LuaName": ")") + c.luaName + "\""));
        ClearJournal();
        log.Clear();
        UIViewBehaviour* view = Open(tpl);
        ASSERT_NE(view, nullptr) << c.luaName;
        EXPECT_EQ(view->LuaName, c.boundName);
        // `Start` comes with a frame and not with opening, so frames must run before the view
        // closes; its line therefore stands after "OnUIOpen".
        Frames(2);
        WindowMgr::Instance()->Close(view->GUID);
        // No frame runs between the close and this check: "OnUIClose" and "OnDestroy" must both be
        // written before `Close` returns.
        EXPECT_EQ(Journal(), c.journal) << c.luaName;
        if (c.logLine) {
            // The whole log is compared, so an extra message fails the row too. It was cleared
            // just before the view was opened.
            EXPECT_EQ(log.Formatted(), Lines{c.logLine}) << c.luaName;
        } else if (!c.module) {
            EXPECT_TRUE(log.ContainsSubstring("UI/Missing")) << "the failed require is logged";
        } else {
            EXPECT_TRUE(log.Formatted().empty()) << c.luaName;
        }
    }
}

TEST_F(UIViewBehaviourTest, AScriptNameOutsideTheAppsModulesIsRefused) {
    int i = 0;
    // These names are absolute, climb out with dots or carry a drive letter. The one with
    // backslashes is escaped twice: the C++ literal holds two of them, and the JSON reader turns
    // those into one, giving `..\x`.
    for (const char* name : {"/etc/passwd", "../../outside", "UI/../../x", "..\\\\x", "C:/x", "UI...x"}) {
        std::string tpl = "Bad" + std::to_string(i++);
        Template("UI/" + tpl, ViewRoot(tpl, std::string(R"("LuaName": ")") + name + "\""));
        log.Clear();
        UIViewBehaviour* view = Open(tpl);
        ASSERT_NE(view, nullptr) << name;
        // A refused name costs the view its script and nothing else: it opens, has no table and
        // can be closed as usual.
        EXPECT_FALSE(view->UITable) << name;
        EXPECT_TRUE(log.ContainsSubstring("is not a module path of the app; the view stays without a script"))
            << name;
        WindowMgr::Instance()->Close(view->GUID);
    }
}

TEST_F(UIViewBehaviourTest, TheViewUtilitiesAreTheNewResultOrTheModule) {
    // This version has no `New`, so the module table itself must be handed to `Awake`, where the
    // probe prints its `kind`.
    Script("Utils/ViewUtils", "local U = {kind = 'module'} return U");
    Open("UIProbe");
    // Entry 0 is "New", so `Awake` is the second line. It reports guid=0 and no parent because it
    // runs before the manager has numbered and placed the view.
    EXPECT_EQ(Journal()[1], "Awake UI/Probe guid=0 parent=nil utils=module");
}

TEST_F(UIViewBehaviourTest, WithoutViewUtilsAwakeIsLostButTheTableIsBound) {
    // With the module file gone, the call to `Awake` cannot be prepared. The expected lines lack
    // that one hook, while the ones from "OnEnable" on still arrive because the table was bound
    // first.
    std::filesystem::remove(dir.path() / "app/Resources/Lua/Utils/ViewUtils.lua");
    UIViewBehaviour* view = Open("UIProbe");
    EXPECT_NE(view->UITable, nullptr);
    EXPECT_TRUE(log.ContainsSubstring("Utils/ViewUtils"));
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"New", "OnEnable", "OnUIOpen 1", "Start", "OnUpdate"}));
}

TEST_F(UIViewBehaviourTest, ActivationIsRelayedAndAnInactiveViewGetsNoUpdates) {
    // The last argument makes the root inactive. Such a view still gets `New` and `Awake` on
    // opening, but neither "OnEnable" nor "Start" until it is switched on.
    Template("UI/Hidden", ViewRoot("Hidden", R"("LuaName": "Probe")", "", false));
    UIViewBehaviour* view = Open("Hidden");
    Frames(2);
    EXPECT_EQ(Journal(), (Lines{"New", "Awake UI/Probe guid=0 parent=nil utils=utils", "OnUIOpen 1"}));
    ClearJournal();
    view->gameObject()->SetActive(true);
    Frames(3);
    view->gameObject()->SetActive(false);
    Frames(2);
    // The probe counts its updates in a field but notes "OnUpdate" once. Three active frames give
    // 3, and the two frames after switching off add nothing.
    EXPECT_EQ(view->UITable->Get("updates").AsNumber(), 3);
    view->gameObject()->SetActive(true);
    // Switching the view on again brings a second "OnEnable" but no second "Start".
    EXPECT_EQ(Journal(), (Lines{"OnEnable", "Start", "OnUpdate", "OnDisable", "OnEnable"}));
}

TEST_F(UIViewBehaviourTest, TheSpriteCacheIsKeyedByNameTheArrayByIndex) {
    auto* tex = new Texture2D(4, 4);
    Sprite* first = Sprite::Create(tex, {0, 0, 2, 2});
    Sprite* second = Sprite::Create(tex, {2, 2, 2, 2});
    Sprite* other = Sprite::Create(tex, {0, 2, 2, 2});
    first->SetName("icon");
    second->SetName("icon");
    other->SetName("bg");
    // The creation hook reads the fields, so they go on an original whose copy is the view.
    SceneObject* go = SceneObject::Create("View", true);
    auto* view = go->AddComponent<UIViewBehaviour>();
    // Two sprites share the name "icon" to show that the later one wins the lookup by name. The
    // null slot keeps its place, so `second` stays at index 2 and is not moved up to 1.
    view->CacheSprites = {first, nullptr, second, other};
    view->LuaName = "Probe";
    SceneObject* copy = SceneObject::Instantiate(go);
    auto* v = copy->GetComponent<UIViewBehaviour>();

    EXPECT_EQ(v->GetCacheSpriteByName("icon"), second);
    EXPECT_EQ(v->GetCacheSpriteByName("bg"), other);
    EXPECT_EQ(v->GetCacheSpriteByName("none"), nullptr);
    // Both ends are tried just outside the range: with four slots, -1 and 4 must give null and not
    // read past the array.
    const struct {
        int index;
        Sprite* sprite;
    } byIndex[] = {{0, first}, {1, nullptr}, {2, second}, {3, other}, {-1, nullptr}, {4, nullptr}};
    for (auto c : byIndex) EXPECT_EQ(v->GetCacheSpriteByIndex(c.index), c.sprite) << c.index;
    // The empty slot is reported and does not keep the script from binding.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "UIViewBehaviour View(Clone): CacheSprites[1] is empty"));
    EXPECT_NE(v->UITable, nullptr);
    // The raw string needs the `lua` delimiter because the script contains a bracket followed by a
    // quote, in "View(Clone)", which would end a plain one early.
    Run(R"lua(local v = SceneObject.Find("View(Clone)"):GetComponent("UIViewBehaviour")
        note(tostring(v:GetCacheSpriteByName(nil)) .. " " .. tostring(v:GetCacheSpriteByName("bg") ~= nil) .. " " ..
             v.CacheSprites.Length))lua");
    // The length counts the empty slot as well, hence 4 and not 3.
    EXPECT_EQ(Journal().back(), "nil true 4");
}

TEST_F(UIViewBehaviourTest, DoCloseOfAViewTheManagerDidNotOpenDoesNothing) {
    // This view is open while the loose one asks to close, so a close that hit the wrong view
    // would show up here.
    UIViewBehaviour* opened = Open("UIProbe");
    auto* loose = SceneObject::Create("Loose", true)->AddComponent<UIViewBehaviour>();
    loose->DoClose();
    EXPECT_TRUE(loose->IsAlive());
    EXPECT_EQ(WindowMgr::Instance()->GetUIByGUID(opened->GUID), opened);
    opened->DoClose();
    // `DoClose` destroys a managed view at once; no frame is needed in between.
    EXPECT_FALSE(opened->IsAlive());
}

// A view with two buttons; its table is the global `clicker` with fields view, a and b.
class ClickTest : public UIViewBehaviourTest {
protected:
    void SetUp() override {
        UIViewBehaviourTest::SetUp();
        // `Awake` stores the view and its buttons in the table and publishes that as the global
        // `clicker`, which is how the test chunks reach them. "Plain" has no button component and
        // serves the failure case.
        Script("UI/Clicker", R"(
            local C = {} C.__index = C
            function C.New() return setmetatable({}, C) end
            function C:Awake(view, go)
                self.view = view
                self.a = go.transform:Find("BtnA").gameObject
                self.b = go.transform:Find("BtnB").gameObject
                self.plain = go.transform:Find("Plain").gameObject
                clicker = self
            end
            function C:OnDisable() note("OnDisable") end
            function C:OnDestroy() note("OnDestroy") end
            return C)");
        Template("UI/UIClicker",
                 ViewRoot("UIClicker", R"("LuaName": "Clicker")",
                          ButtonChild("BtnA") + "," + ButtonChild("BtnB") + R"(, {"name": "Plain"})"));
        view = Open("UIClicker");
        a = Child(view->gameObject(), "BtnA");
        b = Child(view->gameObject(), "BtnB");
        // Lines written while the view opened are dropped, so a test sees just what its clicks
        // cause.
        ClearJournal();
    }
    UIViewBehaviour* view = nullptr;
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
};

TEST_F(ClickTest, HandlersRunInOrderWithTheirSelf) {
    // `h2` notes how many arguments it got. Without a self table, or with nil for it, a handler
    // receives the button alone; `h1` receives its table first and then the button.
    Run(R"(
        local c = clicker
        h1 = function(self, btn) note("h1 " .. tostring(rawequal(self, c)) .. " " .. btn.name) end
        h2 = function(...) note("h2 " .. select("#", ...) .. " " .. (...).name) end
        c.view:AddClickCall_L(c.a, h1, c)
        c.view:AddClickCall_L(c.a, h2)
        c.view:AddClickCall_L(c.b, h2, nil))");
    Click(a);
    Click(b);
    EXPECT_EQ(Journal(), (Lines{"h1 true BtnA", "h2 1 BtnA", "h2 1 BtnB"}));

    // The same function again replaces its self table: still one call per click.
    ClearJournal();
    Run(R"(clicker.view:AddClickCall_L(clicker.a, h1, {}))");
    // The count stays at 2 and `h1` still runs ahead of `h2`: registering again changes the self
    // table in place and does not move the handler to the end.
    EXPECT_EQ(view->ClickCallCount(a), 2u);
    Click(a);
    EXPECT_EQ(Journal(), (Lines{"h1 false BtnA", "h2 1 BtnA"}));

    // Removed and registered again: the button keeps one listener, so one call per click.
    ClearJournal();
    Run(R"(clicker.view:RemoveClickCallAll_L(clicker.a)
        clicker.view:AddClickCall_L(clicker.a, h2))");
    // Removing all handlers leaves the button's listener in place, and the next registration must
    // reuse it. A second listener would run `h2` twice per click.
    EXPECT_EQ(a->GetComponent<Button>()->onClick().GetListenerCount(), 1);
    Click(a);
    EXPECT_EQ(Journal(), (Lines{"h2 1 BtnA"}));

    ClearJournal();
    // Clears the handlers of both buttons at once, unlike the removal above, which took a single
    // button.
    Run("clicker.view:ClearClickCall_L()");
    Click(a);
    Click(b);
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ClickTest, AHandlerCanRemoveLaterOnesOfTheSameClick) {
    // In the first click `h1` removes both `h2` and itself, so `h2` is skipped although it was
    // registered when the click began, and `h3` still gets its turn. The second click finds `h3`
    // alone, which makes h1, h3, h3.
    Run(R"(
        local c = clicker
        h2 = function() note("h2") end
        h3 = function() note("h3") end
        h1 = function()
            note("h1")
            c.view:RemoveClickCall_L(c.a, h2)
            c.view:RemoveClickCall_L(c.a, h1)  -- itself, while it runs
        end
        c.view:AddClickCall_L(c.a, h1)
        c.view:AddClickCall_L(c.a, h2)
        c.view:AddClickCall_L(c.a, h3))");
    Click(a);
    Click(a);
    EXPECT_EQ(Journal(), (Lines{"h1", "h3", "h3"}));
}

TEST_F(ClickTest, AHandlerThatClosesItsViewEndsTheClick) {
    // Closing destroys the view while its own handler is on the stack. The running Lua function
    // may finish, so its last line appears after "OnDestroy", but the handler behind it is not
    // called.
    Run(R"(
        local c = clicker
        c.view:AddClickCall_L(c.a, function()
            note("h1")
            c.view:DoClose()
            note("h1 after close")
        end)
        c.view:AddClickCall_L(c.a, function() note("h2") end))");
    Click(a);
    EXPECT_EQ(Journal(), (Lines{"h1", "OnUIClose 1", "OnDisable", "OnDestroy", "h1 after close"}));
    EXPECT_FALSE(view->IsAlive());
    Frames(1);
}

TEST_F(ClickTest, AScriptErrorEndsTheClickAndIsLogged) {
    Run(R"(
        clicker.view:AddClickCall_L(clicker.a, function() error("handler failed") end)
        clicker.view:AddClickCall_L(clicker.a, function() note("h2") end))");
    // The error must not leave `Click`. It ends the round, so `h2` stays silent, and the message
    // goes to the log.
    Click(a);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(log.ContainsSubstring("handler failed"));
}

TEST_F(ClickTest, BadRegistrationsFailOrAreIgnored) {
    struct Case {
        const char* call;
        const char* outcome;  // "ok", or a part of the script error
    };
    // Adding to a missing button is tolerated, whereas removing from one is an error, and so is a
    // nil function in both directions. Removing a function that was not registered changes
    // nothing.
    const Case cases[] = {
        {"v:AddClickCall_L(nil, f)", "ok"},
        {"v:AddClickCall_L(c.plain, f)", "ok"},  // a warning, nothing registered
        {"v:AddClickCall_L(c.b, nil)", "the function is nil"},
        {"v:RemoveClickCall_L(nil, f)", "the button object is nil"},
        {"v:RemoveClickCall_L(c.a, nil)", "the function is nil"},
        {"v:RemoveClickCall_L(c.a, f)", "ok"},  // not registered: nothing changes
        {"v:RemoveClickCallAll_L(nil)", "the button object is nil"},
    };
    for (const Case& k : cases) {
        // Every row gets a fresh function `f` and runs under `pcall`. The outcome goes to globals,
        // because the next chunk, which turns it into a string, cannot see this one's locals.
        Run(std::string("local c = clicker local v, f = c.view, function() end ok, err = pcall(function() ") +
            k.call + " end)");
        std::string result = Lua().DoString("return ok and 'ok' or tostring(err)")[0].AsString();
        EXPECT_NE(result.find(k.outcome), std::string::npos) << k.call << ": " << result;
    }
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "AddClick_L: SceneObject has no Button Component"));
    // The nil function came after the listener and the entry were made: b has a listener, no handler.
    EXPECT_EQ(b->GetComponent<Button>()->onClick().GetListenerCount(), 1);
    // The row with the nil function was the one call made on this button, so listener and handler
    // counts can be traced to it.
    EXPECT_EQ(view->ClickCallCount(b), 0u);
}

TEST_F(ClickTest, ClosingTheViewReleasesEveryScriptReference) {
    // Counted before this test's view went up: close it and start from the bare game.
    WindowMgr::Instance()->Close(view->GUID);
    Frames(1);
    // The baseline is taken with no view open. After the last close the count must return to
    // exactly this number, so one handle kept too long fails the test.
    size_t before = Lua().HandleCount();

    view = Open("UIClicker");
    a = Child(view->gameObject(), "BtnA");
    // The handlers cover the ways a reference can be let go: `once` removes itself while running,
    // `twice` has its self table replaced, `selfA` is shared by several entries, and the last
    // handler on the first button closes the view in mid-click.
    Run(R"(
        local c = clicker
        local selfA, selfB = {}, {}
        local once
        once = function() c.view:RemoveClickCall_L(c.a, once) end
        c.view:AddClickCall_L(c.a, function(self) note("a1") end, selfA)
        c.view:AddClickCall_L(c.a, once)
        c.view:AddClickCall_L(c.b, function() end, selfA)
        local twice = function() end
        c.view:AddClickCall_L(c.b, twice, selfA)
        c.view:AddClickCall_L(c.b, twice, selfB)
        c.view:AddClickCall_L(c.a, function() c.view:DoClose() end))");
    // Guards the test itself: if registering took no handles, the equality at the end would prove
    // nothing.
    EXPECT_GT(Lua().HandleCount(), before);
    Click(a);
    EXPECT_FALSE(view->IsAlive());
    // Frames run before the final count, so releases that wait for the end of a click or a frame
    // are included.
    Frames(2);
    EXPECT_EQ(Lua().HandleCount(), before);
}

}  // namespace
}  // namespace gh
