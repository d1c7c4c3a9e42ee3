/*
 * Tests the window manager: opening views from templates, numbering and finding them, placing them
 * on layers, closing them, the click effect, screen fitting and point conversion. An opening view
 * runs its own Lua hooks, is registered under a GUID and is then announced with OnUIOpen; closing
 * calls OnUIClose before the view is unregistered and destroyed. The Lua scripts note these steps
 * in the journal, so comparing it pins their order. Tests that expect the game's notes call
 * StartGame after BuildUIRoot, since those notes come from the game-logic table.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "engine/device/Input.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "ui/CameraMgr.h"
#include "ui/UIViewBehaviour.h"
#include "ui/ViewFixture.h"
#include "ui/WindowMgr.h"

namespace gh {
namespace {

using Lines = std::vector<std::string>;

class WindowMgrTest : public test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // One plain view template per layer, named after it.
        for (int i = 0; i < 6; ++i) {
            // Type, template and layer root share one name, so a test can open a view for layer i
            // and expect a parent of that same name. The number i goes into the UIType field of
            // the template.
            std::string name = UITypeName(static_cast<UIType>(i));
            Template("UI/" + name, ViewRoot(name, "\"UIType\": " + std::to_string(i)));
        }
    }
    WindowMgr* Mgr() { return WindowMgr::Instance(); }
    // An empty string means that the view sits at the top level of the scene.
    std::string ParentName(UIViewBehaviour* v) {
        Transform* p = v->transform()->parent();
        return p ? p->GetName() : "";
    }
};

// The Awake line shows guid=0 and parent=nil: the view's own hooks run before it has a number or a
// layer. By the time of OnUIOpen the number is 1. Start and OnUpdate come only with the frames
// that follow.
TEST_F(WindowMgrTest, OpenRunsTheViewHooksBeforeNumberingThenAnnouncesIt) {
    BuildUIRoot();
    StartGame();
    UIViewBehaviour* view = Mgr()->CreateUIByName("UIProbe");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GUID, 1);
    EXPECT_EQ(view->UIPath, "UI/UIProbe");
    EXPECT_EQ(ParentName(view), "WindowUI");
    Frames(2);
    EXPECT_EQ(Journal(), (Lines{"New", "Awake UI/Probe guid=0 parent=nil utils=utils", "OnEnable",
                                "OnUIOpen 1", "Start", "OnUpdate"}));
}

// By default an open view of the same path is shown again instead of a second copy being made;
// passing false asks for a new copy. With two copies open, the lookups by name and by path return
// the earlier one.
TEST_F(WindowMgrTest, OnlyOneReturnsTheOpenViewAndShowsItAgain) {
    BuildUIRoot();
    StartGame();
    UIViewBehaviour* first = Mgr()->CreateUIByName("UIProbe");
    // A hidden view still counts as open, which is why the next call finds it and turns it on.
    first->gameObject()->SetActive(false);
    ClearJournal();

    EXPECT_EQ(Mgr()->CreateUIByName("UIProbe"), first);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_EQ(Journal(), (Lines{"OnEnable"}));  // no New, no OnUIOpen, no new identifier

    UIViewBehaviour* second = Mgr()->CreateUIByName("UIProbe", false);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->GUID, 2);
    EXPECT_EQ(Mgr()->GetUIByName("UIProbe"), first);
    EXPECT_EQ(Mgr()->GetUIByPath("UI/UIProbe"), first);
    EXPECT_EQ(Mgr()->GetUIByPath("ui/uiprobe"), nullptr);  // paths compare case-sensitively

    // Identifiers move on: one taken by a script is skipped, a closed view's is not given again.
    Mgr()->Close(second->GUID);
    // GetNextGUID uses up the number it returns. The views took 1 and 2, the call takes 3, so the
    // next view gets 4 although 2 is closed.
    EXPECT_EQ(Mgr()->GetNextGUID(), 3);
    EXPECT_EQ(Mgr()->CreateUIByName("UIProbe", false)->GUID, 4);
}

// The templates have anchors from 0.2 to 0.8, a size of 10 and a position of (30, 40), so zero
// offsets can only come from the manager stretching the view. This also holds for the view whose
// layer is missing.
TEST_F(WindowMgrTest, ViewsGoStretchedOntoTheirLayer) {
    BuildUIRoot(true, {"SceneUI", "WindowUI", "WarningUI", "LoadingUI", "ClickUI"});  // no BannerUI
    for (int i = 0; i < 6; ++i) {
        auto type = static_cast<UIType>(i);
        UIViewBehaviour* v = Mgr()->CreateUIByName(UITypeName(type));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->UIType, type);
        RectTransform* rt = v->gameObject()->rectTransform();
        EXPECT_EQ(rt->offsetMin(), Vector2(0, 0)) << i;
        EXPECT_EQ(rt->offsetMax(), Vector2(0, 0)) << i;
        EXPECT_EQ(rt->localScale(), Vector3(1, 1, 1)) << i;
        // A missing layer root leaves the view at the top level, outside the canvas.
        EXPECT_EQ(ParentName(v), type == UIType::BannerUI ? "" : UITypeName(type)) << i;
    }
}

// Scale 2 and z 7 are set so that the reset shows: scale goes back to 1 and the position to 0 with
// either flag. With match the offsets become 0 as well; without it the size of 120 x 60 is kept.
TEST_F(WindowMgrTest, SetUIParentStretchesOnlyWhenAsked) {
    BuildUIRoot();
    Transform* parent = Mgr()->GetUIParent(UIType::WindowUI);
    for (bool match : {true, false}) {
        SceneObject* go = SceneObject::Create("Panel", true);
        go->rectTransform()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 60}, {15, 25});
        go->transform()->SetLocalScale({2, 2, 2});
        go->transform()->SetLocalPosition({15, 25, 7});
        Mgr()->SetUIParent(go->rectTransform(), parent, match);
        RectTransform* rt = go->rectTransform();
        EXPECT_EQ(rt->parent(), parent);
        EXPECT_EQ(rt->localScale(), Vector3(1, 1, 1));
        EXPECT_EQ(rt->anchoredPosition3D(), Vector3(0, 0, 0)) << match;
        if (match) {
            EXPECT_EQ(rt->offsetMin(), Vector2(0, 0));
            EXPECT_EQ(rt->offsetMax(), Vector2(0, 0));
        } else {
            EXPECT_EQ(rt->sizeDelta(), Vector2(120, 60));
        }
    }
    EXPECT_THROW(Mgr()->SetUIParent(nullptr, parent), std::invalid_argument);
}

// Copying an object without a RectTransform throws, and the parent must end up with as many
// children as before.
TEST_F(WindowMgrTest, InstantiateUIObjNeedsARectTransform) {
    BuildUIRoot();
    Transform* parent = Mgr()->GetUIParent(UIType::SceneUI);
    SceneObject* ui = SceneObject::Create("Item", true);
    SceneObject* copy = Mgr()->InstantiateUIObj(ui, parent);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, ui);
    EXPECT_EQ(copy->transform()->parent(), parent);

    SceneObject* plain = SceneObject::Create("Plain");
    size_t before = parent->childCount();
    EXPECT_THROW(Mgr()->InstantiateUIObj(plain, parent), std::runtime_error);
    // Gives a copy that is destroyed at the end of the frame the time to go before the search.
    Frames(1);
    EXPECT_EQ(SceneObject::Find("Plain(Clone)"), nullptr);  // the failed copy does not stay behind
    EXPECT_EQ(parent->childCount(), static_cast<int>(before));
}

// The "-" produces a template with no component at all, so the manager has to supply the view
// itself. That view has the default layer WindowUI, no Lua name and no table, yet it is numbered
// and announced like the others.
TEST_F(WindowMgrTest, ATemplateWithoutViewOpensAsAPlainWindowView) {
    BuildUIRoot();
    StartGame();
    Template("UI/Bare", ViewRoot("Bare", "-"));
    UIViewBehaviour* view = Mgr()->CreateUIByName("Bare");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->UIType, UIType::WindowUI);
    EXPECT_TRUE(view->LuaName.empty());
    EXPECT_EQ(view->UITable, nullptr);
    EXPECT_EQ(ParentName(view), "WindowUI");
    EXPECT_EQ(Mgr()->GetUIByGUID(1), view);
    EXPECT_EQ(Journal(), (Lines{"OnUIOpen 1"}));
}

// The exception must leave nothing behind: no registered view, no announcement and no number used
// up.
TEST_F(WindowMgrTest, AMissingTemplateOpensNothing) {
    BuildUIRoot();
    StartGame();
    EXPECT_THROW(Mgr()->CreateUIByName("Nowhere"), std::runtime_error);
    EXPECT_EQ(Mgr()->OpenCount(), 0u);
    EXPECT_TRUE(Journal().empty());
    EXPECT_EQ(Mgr()->CreateUIByName("UIProbe")->GUID, 1);  // no identifier was used
}

// An error in the view's own script goes to the log and leaves UITable null, while numbering and
// announcing carry on. This differs from an error in the game's OnUIOpen, which is thrown to the
// caller.
TEST_F(WindowMgrTest, ErrorsInTheViewsOwnHooksDoNotStopTheOpening) {
    BuildUIRoot();
    StartGame();
    Script("UI/Broken", "local M = {} function M.New() error('New failed') end return M");
    Template("UI/UIBroken", ViewRoot("UIBroken", R"("LuaName": "Broken")"));
    UIViewBehaviour* view = Mgr()->CreateUIByName("UIBroken");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->UITable, nullptr);
    EXPECT_EQ(Mgr()->GetUIByGUID(1), view);
    EXPECT_EQ(Journal(), (Lines{"OnUIOpen 1"}));
    EXPECT_TRUE(log.ContainsSubstring("New failed"));
}

// CreateUIByName can return null even though the template exists: a view may be destroyed in its
// own Awake or closed from OnUIOpen. In the first case it never gets into the register and the
// game hears nothing of it.
TEST_F(WindowMgrTest, AViewDestroyedWhileItOpensIsNeitherRegisteredNorAnnounced) {
    BuildUIRoot();
    StartGame();
    Script("UI/Gone", "local M = {} function M.Awake(t, view, go) Object.DestroyImmediate(go) end return M");
    Template("UI/UIGone", ViewRoot("UIGone", R"("LuaName": "Gone")"));
    EXPECT_EQ(Mgr()->CreateUIByName("UIGone"), nullptr);
    EXPECT_EQ(Mgr()->OpenCount(), 0u);
    EXPECT_TRUE(Journal().empty());
    // Closed by the game-logic table as it is announced: registered until then, null for the caller.
    Run("game.onOpen = function(view) view:DoClose() end");
    EXPECT_EQ(Mgr()->CreateUIByName("UIProbe"), nullptr);
    EXPECT_EQ(Mgr()->OpenCount(), 0u);
    Frames(1);
}

// Registration comes before the announcement, so the exception leaves an open view behind. The
// caller receives no pointer and has to look the view up to close it.
TEST_F(WindowMgrTest, AnOnUIOpenErrorReachesTheCallerAndTheViewStaysOpen) {
    BuildUIRoot();
    StartGame();
    Run("game.onOpen = function() error('open handler failed') end");
    EXPECT_THROW(Mgr()->CreateUIByName("UIProbe"), LuaException);
    UIViewBehaviour* view = Mgr()->GetUIByGUID(1);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsAlive());
}

// During OnUIClose the view can still be found by its number. OnDisable and OnDestroy then run
// inside Close itself, without waiting for a frame.
TEST_F(WindowMgrTest, CloseTellsTheGameWhileRegisteredThenDestroysAtOnce) {
    BuildUIRoot();
    StartGame();
    UIViewBehaviour* view = Mgr()->CreateUIByName("UIProbe");
    Frames(1);
    Run(R"(game.onClose = function(view)
        note("registered " .. tostring(ComponentSingletion_WindowMgr.Instance:GetUIByGUID(view.GUID) ~= nil))
    end)");
    ClearJournal();
    Mgr()->Close(view->GUID);
    EXPECT_EQ(Journal(), (Lines{"OnUIClose 1", "registered true", "OnDisable", "OnDestroy"}));
    EXPECT_FALSE(view->IsAlive());
    EXPECT_EQ(Mgr()->GetUIByGUID(1), nullptr);
    EXPECT_EQ(Mgr()->OpenCount(), 0u);
}

TEST_F(WindowMgrTest, CloseOfAnUnknownOrVanishedViewOnlyUnregisters) {
    BuildUIRoot();
    StartGame();
    UIViewBehaviour* view = Mgr()->CreateUIByName("UIProbe");
    Mgr()->Close(42);
    EXPECT_EQ(Mgr()->OpenCount(), 1u);

    // Destroying the object directly bypasses the manager, so its entry outlives the view:
    // OpenCount includes it, GetUIByGUID does not return it.
    Object::DestroyImmediate(view->gameObject());
    // Drops the notes of the view's own OnDisable and OnDestroy, so that any later line would have
    // to come from the manager.
    ClearJournal();
    EXPECT_EQ(Mgr()->GetUIByGUID(1), nullptr);  // registered, but counts as absent
    Mgr()->CloseAll();                          // skipped, stays registered
    EXPECT_EQ(Mgr()->OpenCount(), 1u);
    Mgr()->Close(1);
    EXPECT_EQ(Mgr()->OpenCount(), 0u);
    EXPECT_TRUE(Journal().empty());  // no "OnUIClose" for a view that is gone
}

// OnUIClose is called before anything is undone. An error there ends Close with the view still
// registered and alive, so the call can be repeated.
TEST_F(WindowMgrTest, AnOnUICloseErrorInCloseLeavesTheViewOpen) {
    BuildUIRoot();
    StartGame();
    UIViewBehaviour* view = Mgr()->CreateUIByName("UIProbe");
    Run("game.onClose = function() error('close handler failed') end");
    EXPECT_THROW(Mgr()->Close(1), LuaException);
    EXPECT_EQ(Mgr()->GetUIByGUID(1), view);
    EXPECT_TRUE(view->IsAlive());
    Run("game.onClose = nil");
    Mgr()->Close(1);  // and it can be closed later
    EXPECT_EQ(Mgr()->OpenCount(), 0u);
}

TEST_F(WindowMgrTest, CloseAllKeepsBannerLoadingAndClickLayers) {
    struct Case {
        bool includeWarning;
        Lines closed;
    };
    const Case cases[] = {
        {false, {"SceneUI", "WindowUI"}},
        {true, {"SceneUI", "WindowUI", "WarningUI"}},
    };
    BuildUIRoot();
    StartGame();
    Run(R"(game.onClose = function(view)
        note("closing " .. view.name .. " found " ..
             tostring(ComponentSingletion_WindowMgr.Instance:GetUIByGUID(view.GUID) ~= nil))
    end)");
    for (const Case& c : cases) {
        // A Ref turns false once its view has been destroyed, which the checks after the frame
        // depend on; a raw pointer could not tell.
        std::vector<Ref<UIViewBehaviour>> views;
        for (int i = 0; i < 6; ++i)
            views.push_back(Mgr()->CreateUIByName(UITypeName(static_cast<UIType>(i))));
        ClearJournal();
        Mgr()->CloseAll(c.includeWarning);

        Lines expected;
        for (const std::string& name : c.closed) {
            // The pointer difference is the position of name in closed, and it is valid only
            // because name is a reference into that vector. Both lists follow the order of UIType,
            // so the same index picks the matching view: "WindowUI" gives 1. The GUID can still be
            // read because the views are not destroyed until the frame ends.
            expected.push_back("OnUIClose " + std::to_string(views[&name - &c.closed[0]]->GUID));
            expected.push_back("closing " + name + "(Clone) found true");
        }
        EXPECT_EQ(Journal(), expected) << c.includeWarning;
        for (size_t i = 0; i < views.size(); ++i) {
            // The closed layers are the first ones of the enum, so comparing the index with their
            // count is enough: 2 without warnings, 3 with them.
            bool closed = i < c.closed.size();
            // Unregistered at once, destroyed at the end of the frame.
            EXPECT_EQ(Mgr()->GetUIByGUID(views[i]->GUID) == nullptr, closed) << c.includeWarning << " " << i;
            EXPECT_TRUE(views[i]);
        }
        Frames(1);
        for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(bool(views[i]), i >= c.closed.size()) << i;
        // Closes the layers that CloseAll spared, so that the next case starts with no open view.
        // Numbers keep rising between the cases, which is why the expected lines take them from
        // the views.
        for (auto& v : views)
            if (v) Mgr()->Close(v->GUID);
        EXPECT_EQ(Mgr()->OpenCount(), 0u);
    }
}

// Unlike Close, CloseAll puts off OnDisable and OnDestroy. The note written straight after the
// call is the last line in the journal, so neither hook has run by then.
TEST_F(WindowMgrTest, CloseAllDefersTheViewHooksToTheEndOfTheFrame) {
    BuildUIRoot();
    StartGame();
    Mgr()->CreateUIByName("UIProbe");
    Frames(1);
    Run("ComponentSingletion_WindowMgr.Instance:CloseAll() note('CloseAll returned')");
    EXPECT_EQ(Journal().back(), "CloseAll returned");
    ClearJournal();
    Frames(1);
    EXPECT_EQ(Journal(), (Lines{"OnDisable", "OnDestroy"}));
}

// A view whose OnUIClose is already running must not be announced again, or a handler that closes
// its own view would call itself without end. The global `opened` limits the handlers to one fresh
// view: b's handler sets it, and a's handler finds it set when it continues.
TEST_F(WindowMgrTest, ClosingFromOnUICloseNeitherRepeatsNorRecurses) {
    BuildUIRoot();
    StartGame();
    // Every "OnUIClose" closes the same view again, closes all, and opens a fresh view.
    Run(R"(game.onClose = function(view)
        local wm = ComponentSingletion_WindowMgr.Instance
        wm:Close(view.GUID)
        wm:CloseAll(true)
        if not opened then opened = wm:CreateUIByName("WindowUI", false) end
    end)");
    UIViewBehaviour* a = Mgr()->CreateUIByName("SceneUI");
    UIViewBehaviour* b = Mgr()->CreateUIByName("WindowUI");
    ClearJournal();
    Mgr()->CloseAll();
    // a's handler: its Close(1) is ignored, its nested CloseAll closes b, whose handler ignores both
    // closes and opens view 3; the outer walk then skips b.
    EXPECT_EQ(Journal(), (Lines{"OnUIClose 1", "OnUIClose 2", "OnUIOpen 3"}));
    EXPECT_EQ(Mgr()->GetUIByGUID(a->GUID), nullptr);
    EXPECT_EQ(Mgr()->GetUIByGUID(b->GUID), nullptr);
    ASSERT_NE(Mgr()->GetUIByGUID(3), nullptr);  // opened during the walk: not visited

    ClearJournal();
    // The same handler runs for view 3, but its nested closes are ignored and `opened` is already
    // set, so a single line is noted and nothing new opens.
    Mgr()->Close(3);
    EXPECT_EQ(Journal(), (Lines{"OnUIClose 3"}));
    EXPECT_EQ(Mgr()->OpenCount(), 0u);
}

// The walk handles view 1, then the handler throws for view 2 and the exception leaves CloseAll.
// What was done for view 1 is not taken back.
TEST_F(WindowMgrTest, AnOnUICloseErrorStopsCloseAllButHandledViewsLeave) {
    BuildUIRoot();
    StartGame();
    Ref<UIViewBehaviour> a = Mgr()->CreateUIByName("SceneUI");
    Ref<UIViewBehaviour> b = Mgr()->CreateUIByName("WindowUI");
    Run("game.onClose = function(view) if tostring(view.GUID) == '2' then error('close handler failed') end "
        "end");
    EXPECT_THROW(Mgr()->CloseAll(), LuaException);
    EXPECT_EQ(Mgr()->GetUIByGUID(1), nullptr);  // handled: unregistered, destroyed at frame end
    EXPECT_EQ(Mgr()->GetUIByGUID(2), b.Get());  // the failing one stays open
    // View 1 still goes at the end of this frame, although CloseAll ended with an exception.
    Frames(1);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    // The same path opens a fresh view rather than the doomed one.
    EXPECT_EQ(Mgr()->CreateUIByName("SceneUI")->GUID, 3);
}

// The manager can be used without a canvas: it logs an error and leaves Canvas and UICamera null.
// Calls that need them throw, while lookups and closing simply find nothing. Opening has to fail
// before the template is instantiated, or the probe's New and Awake would be in the journal.
TEST_F(WindowMgrTest, WithoutUIRootTheManagerFailsCleanly) {
    StartGame();
    WindowMgr* mgr = Mgr();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UIRoot not found"));
    EXPECT_EQ(mgr->Canvas, nullptr);
    EXPECT_EQ(mgr->UICamera, nullptr);
    EXPECT_THROW(mgr->CreateUIByName("UIProbe"), std::runtime_error);
    EXPECT_THROW(mgr->ShowClickEffect(), std::runtime_error);
    EXPECT_THROW(mgr->SetScreenRatio(), std::runtime_error);
    EXPECT_THROW(mgr->WorldToCanvas({0, 0, 0}), std::runtime_error);
    EXPECT_THROW(mgr->CanvasToScreenPoint({0, 0, 0}), std::runtime_error);
    EXPECT_EQ(mgr->GetUIByName("UIProbe"), nullptr);
    mgr->CloseAll(true);
    mgr->Close(1);
    EXPECT_TRUE(Journal().empty());  // nothing was instantiated
    // A press arrives while there is neither a camera nor an effect, and the frame has to get
    // through it.
    Input::QueuePointer(Input::PointerKind::Down, {10, 10});
    Frames(1);
}

// A canvas without layer roots is enough to open a view; it then stays at the top level. The game
// is not started here, so opening does not depend on the game-logic table either.
TEST_F(WindowMgrTest, WithoutMainTheLayersAreMissing) {
    BuildUIRoot(false);
    WindowMgr* mgr = Mgr();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UIRoot has no child \"Main\""));
    EXPECT_NE(mgr->Canvas, nullptr);
    UIViewBehaviour* v = mgr->CreateUIByName("UIProbe");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->transform()->parent(), nullptr);
}

// Adds the effect template and the UI root but starts no game, as the click effect is driven by
// pointer input and frames alone.
class ClickEffectTest : public WindowMgrTest {
protected:
    void SetUp() override {
        WindowMgrTest::SetUp();
        Template("Battle/Effect/FX_Click", R"({"name": "FX_Click", "rect": {"sizeDelta": [50, 50]}})");
        BuildUIRoot();
    }
    // Both events are only queued, so a press has no effect until the next frame runs.
    void Press(Vector2 at) {
        Input::QueuePointer(Input::PointerKind::Down, at);
        Input::QueuePointer(Input::PointerKind::Up, at);
    }
};

TEST_F(ClickEffectTest, PressesShowTheEffectForOneSecondFromTheLastPress) {
    WindowMgr* mgr = Mgr();
    Press({100, 100});
    Frames(1);
    EXPECT_EQ(mgr->effectClick, nullptr);  // nothing before ShowClickEffect

    mgr->ShowClickEffect();
    SceneObject* fx = mgr->effectClick.Get();
    ASSERT_NE(fx, nullptr);
    mgr->ShowClickEffect();
    EXPECT_EQ(mgr->effectClick.Get(), fx);  // loaded once
    EXPECT_EQ(fx->transform()->parent(), mgr->GetUIParent(UIType::ClickUI));
    // Loading the effect does not show it; that takes a press.
    EXPECT_FALSE(fx->activeSelf());

    Press({200, 150});
    Frames(1, 0.25);
    EXPECT_TRUE(fx->activeSelf());
    // The effect belongs at the world point under the pointer as the UI camera sees it. Only x and
    // y are compared.
    Vector3 expected = mgr->UICamera->ScreenToWorldPoint({200, 150, 0});
    EXPECT_NEAR(fx->transform()->position().x, expected.x, 1e-4);
    EXPECT_NEAR(fx->transform()->position().y, expected.y, 1e-4);

    Frames(2, 0.25);  // 0.75 s after the press
    Press({300, 150});
    Frames(1, 0.25);  // a new press restarts the second
    // These frames reach 0.75 s after the frame that took the second press. If the second still
    // counted from the first press, the effect would be gone after the first of them.
    Frames(3, 0.25);
    EXPECT_TRUE(fx->activeSelf());
    // The fourth frame completes 1 s, and the effect hides.
    Frames(1, 0.25);
    EXPECT_FALSE(fx->activeSelf());
    Frames(4, 0.25);  // no press: it stays hidden
    EXPECT_FALSE(fx->activeSelf());
}

// The fit depends on width / height: 1334 / 750 is about 1.779, just below 1.78, and gives 0; 2340
// / 1080 is about 2.17 and gives 1. Without reset the earlier result stays even though the screen
// has changed, as steps two and four show.
TEST_F(WindowMgrTest, SetScreenRatioRunsOnceUnlessReset) {
    BuildUIRoot();
    WindowMgr* mgr = Mgr();
    // BuildUIRoot sets the match value to 0.5, so the 0 after the first step was really written by
    // SetScreenRatio.
    auto* scaler = mgr->Canvas->gameObject()->GetComponent<CanvasScaler>();
    struct Step {
        int w, h;
        bool reset;
        float match;
    };
    const Step steps[] = {
        {1334, 750, false, 0},   // narrower than 1.78: match the width
        {2340, 1080, false, 0},  // already fitted: nothing
        {2340, 1080, true, 1},   // recomputed: match the height
        {1334, 750, false, 1},
    };
    for (const Step& s : steps) {
        Screen::SetSize(s.w, s.h);
        mgr->SetScreenRatio(s.reset);
        EXPECT_EQ(scaler->matchWidthOrHeight, s.match) << s.w << "x" << s.h << " " << s.reset;
    }
}

TEST_F(WindowMgrTest, PointsConvertThroughTheUICamera) {
    BuildUIRoot();
    Frames(1);
    WindowMgr* mgr = Mgr();
    Vector3 centre = mgr->CanvasTrans->position();
    // The canvas centre falls on the middle of the 1334 x 750 screen.
    Vector2 screen = mgr->CanvasToScreenPoint(centre);
    EXPECT_NEAR(screen.x, 667, 1e-3);
    EXPECT_NEAR(screen.y, 375, 1e-3);
    // Canvas points are measured from the centre, so the same point comes back as (0, 0).
    Vector2 atCentre = mgr->WorldToCanvas(centre);
    EXPECT_NEAR(atCentre.x, 0, 1e-3);
    EXPECT_NEAR(atCentre.y, 0, 1e-3);
    // A point of the canvas's own plane comes back as its local point.
    Vector3 world = mgr->CanvasTrans->TransformPoint({100, -50, 0});
    Vector2 local = mgr->WorldToCanvas(world);
    EXPECT_NEAR(local.x, 100, 1e-2);
    EXPECT_NEAR(local.y, -50, 1e-2);

    // CameraMgr: the screen point through another camera, the local point in the window manager's canvas.
    SceneObject* camGo = SceneObject::Create("SceneCamera");
    // This camera stands 500 units to the side and faces (500, 0, 0). That point is in the middle
    // of its view, hence the middle of the screen and (0, 0) on the canvas; going through the UI
    // camera would give a point far off centre.
    camGo->transform()->SetPosition({500, 0, -10});
    auto* sceneCam = camGo->AddComponent<Camera>();
    sceneCam->depth = -1;
    Vector2 viaScene = CameraMgr::Instance()->WorldToCanvas(sceneCam, {500, 0, 0});  // its view's centre
    EXPECT_NEAR(viaScene.x, 0, 1e-2);
    EXPECT_NEAR(viaScene.y, 0, 1e-2);
    // A null camera is refused with an exception of its own type, invalid_argument, unlike the
    // runtime_error for a missing canvas.
    EXPECT_THROW(CameraMgr::Instance()->WorldToCanvas(nullptr, {0, 0, 0}), std::invalid_argument);
}

}  // namespace
}  // namespace gh
