// The UI toolkit, camera and tweens as scripts see them: listeners and tween callbacks made from Lua
// functions hold script references only as long as they can still run, wrong arguments are script
// errors, and script errors inside the engine's steps are logged without stopping the frame.
#include <cmath>

#include "bind/BindFixture.h"
#include "bind/EnginePublishing.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestScene.h"

namespace gh::test {

namespace {

// Puts one 200 by 80 button on a canvas and gives scripts the globals btn and ev for it. Tests act
// on it from the engine's side with Click, or run whole chunks through HeldAfter to count the
// script references that remain.
class UIPublishingTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        PublishEngineModules(*lua);
        scene = std::make_unique<UIScene>();
        SceneObject* go = scene->Rect("Btn", {200, 80});
        go->AddComponent<Image>();
        button = go->AddComponent<Button>();
        Canvas::ForceUpdateCanvases();
        // The modules have to be published and the button built before this chunk, which finds
        // both by their script names.
        Run("btn = SceneObject.Find('Canvas/Btn'):GetComponent(Button); ev = btn.onClick");
    }
    // Press and release at the same screen point make one click. The listeners have run when this
    // returns; the tests read their effects without letting a frame pass.
    void Click() {
        Vector2 p = scene->ScreenOf({0, 0});
        EventSystem::current().ProcessPointerEvent(Input::PointerKind::Down, p);
        EventSystem::current().ProcessPointerEvent(Input::PointerKind::Up, p);
    }
    // What is left of the script references after the frame in which things were destroyed (and
    // after the garbage collector took the script's own callback objects).
    size_t HandlesAfterFrame() {
        // The frame has to come before the collection: Object.Destroy takes effect with the frame,
        // and only then are the references of the destroyed things free to go.
        Frames(1);
        lua->LuaGC();
        lua->Collect();
        return lua->HandleCount();
    }
    // The script references a chunk still holds when it has run in a fresh state and scene, `frames`
    // frames have passed and then the frame of HandlesAfterFrame.
    size_t HeldAfter(const char* chunk, int frames) {
        // gtest has already called SetUp for the running test, so that state is taken down before
        // a new one is built. The calls stay paired, since gtest's own TearDown ends the last
        // state built here.
        TearDown();
        SetUp();
        // Taken after SetUp, so references the fixture itself holds cancel out and only those of
        // the chunk are counted. The difference is unsigned: a count below the starting one would
        // wrap to a huge number and fail the comparison.
        size_t before = lua->HandleCount();
        Run(chunk);
        Frames(frames);
        return HandlesAfterFrame() - before;
    }

    std::unique_ptr<UIScene> scene;
    // Points to a component of the scene and does not own it. It is valid until that component is
    // destroyed, and SetUp assigns it anew.
    Button* button = nullptr;
};

TEST_F(UIPublishingTest, RuntimeListenersLetTheirFunctionsGo) {
    struct Case {
        const char* what;
        const char* chunk;
        size_t held;  // references still held afterwards
    };
    // A plain function costs one reference, a Listener made of a function and a table costs two.
    // In the row that adds f twice, a single RemoveListener(f) has to end at 0, so removal by
    // function takes out both registrations.
    const Case cases[] = {
        {"kept while listening", "ev:AddListener(function() end)", 1},
        {"a listener with self keeps both", "ev:AddListener(ButtonClickedEvent.Listener(function() end, {}))",
         2},
        {"removed by id", "local id = ev:AddListener(function() end); ev:RemoveListener(id)", 0},
        {"removed by function",
         "local f = function() end; ev:AddListener(f); ev:AddListener(f); ev:RemoveListener(f)", 0},
        {"removed by listener object",
         "local l = ButtonClickedEvent.Listener(function() end, {}); ev:AddListener(l); ev:RemoveListener(l)",
         0},
        {"removed all",
         "ev:AddListener(function() end); ev:AddListener(function() end); ev:RemoveAllListeners()", 0},
        {"removed inside its own call", "ev:AddListener(function() ev:RemoveAllListeners() end); ev:Invoke()",
         0},
        {"component destroyed", "ev:AddListener(function() end); Object.Destroy(btn)", 0},
        {"object destroyed", "ev:AddListener(function() end); Object.Destroy(btn.gameObject)", 0},
    };
    // With 0 extra frames only the one inside HandlesAfterFrame runs, so a destroyed component or
    // object must release its listeners within that single frame.
    for (const Case& c : cases) EXPECT_EQ(HeldAfter(c.chunk, 0), c.held) << c.what;
}

TEST_F(UIPublishingTest, ClickRunsListenersInOrderAndLogsAFailingOne) {
    // The second listener is a method bound to Panel. It reads its name through self, so "panel"
    // in the result shows that the object was passed along and that the listeners ran in the order
    // they were added.
    Run(R"(
        calls = {}
        ev:AddListener(function() calls[#calls + 1] = "first" end)
        local Panel = {name = "panel"}
        function Panel:OnClick() calls[#calls + 1] = self.name end
        ev:AddListener(ButtonClickedEvent.Listener(Panel.OnClick, Panel)))");
    Click();
    EXPECT_EQ(Run("return table.concat(calls, ',')")[0].AsString(), "first,panel");

    // A failing listener ends that click (the engine logs it); the next click runs again.
    Run("calls = {}; ev:RemoveAllListeners(); ev:AddListener(function() error('listener failed') end)");
    Click();
    EXPECT_TRUE(log.ContainsSubstring("listener failed"));
    // The failing listener is removed first, so the next click shows the new one alone, and
    // "again" proves that the earlier error left the event usable.
    Run("ev:RemoveAllListeners(); ev:AddListener(function() calls[#calls + 1] = 'again' end)");
    Click();
    EXPECT_EQ(Run("return table.concat(calls, ',')")[0].AsString(), "again");
}

TEST_F(UIPublishingTest, TweenCallbacksLetTheirFunctionsGoWhenTheTweenEnds) {
    struct Case {
        const char* what;
        const char* chunk;
        size_t held;
    };
    // Each function handed to a tween costs one reference. The paused tween holds its setter,
    // OnStart and OnComplete, which makes 3; in the replaced row OnComplete(nil) lets the callback
    // go and leaves the setter, which makes 1.
    const Case cases[] = {
        {"paused keeps setter and callbacks",
         "Tweens.Number(0, 1, 0.2, function() end):OnStart(function() end):OnComplete(function() "
         "end):Pause()",
         3},
        {"completed", "Tweens.Number(0, 1, 0.2, function() end):OnComplete(function() end)", 0},
        {"callback replaced",
         "Tweens.Number(0, 1, 5, function() end):OnComplete(function() end):OnComplete(nil):Pause()", 1},
        {"killed", "Tweens.Number(0, 1, 5, function() end):OnKill(function() end):Kill()", 0},
        {"target destroyed",
         "local go = SceneObject.New('T'); Tweens.Scale(go.transform, 2, 5):OnComplete(function() end); "
         "Object.Destroy(go)",
         0},
        {"sequence completed",
         "Tweens.NewSequence():Append(Tweens.Number(0, 1, 0.1, function() end)):AppendCallback(function() "
         "end)"
         ":OnComplete(function() end)",
         0},
        {"sequence killed with its children",
         "Tweens.NewSequence():Append(Tweens.Number(0, 1, 5, function() end)):AppendCallback(function() "
         "end):Kill()",
         0},
    };
    // A frame advances tweens by 0.1, as TweenRangesFromLua shows, so five frames cover 0.5. That
    // is past the end of the tweens of 0.2 but far short of 5, so the long ones are let go by a
    // kill or a destroyed target and not by completing.
    for (const Case& c : cases) EXPECT_EQ(HeldAfter(c.chunk, 5), c.held) << c.what;
}

TEST_F(UIPublishingTest, ScriptErrorsInTweensAreLoggedAndTheOtherTweensGoOn) {
    // Three tweens of equal length run side by side: one whose setter fails, one whose completion
    // callback fails, and one without errors. Done(name) makes a callback that notes the name in
    // done.
    Run(R"(
        done = {}
        local function Done(name) return function() done[#done + 1] = name end end
        Tweens.Number(0, 1, 0.2, function() error("setter failed") end):OnComplete(Done("a"))
        Tweens.Number(0, 1, 0.2, function(v) last = v end):OnComplete(function() error("callback failed") end)
        Tweens.Number(0, 1, 0.2, function() end):OnComplete(Done("c")))");
    Frames(3);
    EXPECT_TRUE(log.ContainsSubstring("setter failed"));
    EXPECT_TRUE(log.ContainsSubstring("callback failed"));
    auto r = Run("return last, table.concat(done, ',')");
    // The second tween's setter received the end value 1 before its completion callback failed. In
    // done, "a" shows that a failing setter does not keep its own tween from completing, and "c"
    // that a failing callback does not stop the tween after it.
    EXPECT_EQ(r[0].AsNumber(), 1);
    EXPECT_EQ(r[1].AsString(), "a,c");
}

TEST_F(UIPublishingTest, TweenRangesFromLua) {
    // SetRelative makes the end value 3 an offset, so v runs from 5 to 8. From replaces the end
    // value 4 as well: the box starts at scale 2 and runs back to the 1 it had. Linear easing
    // keeps the halfway values easy to compute.
    Run(R"(
        v = 5
        Tweens.To(function() return v end, function(x) v = x end, 3, 0.4):SetRelative():SetEase(Ease.Linear)
        box = SceneObject.New("Box").transform
        Tweens.Scale(box, 4, 0.4):From(Vector3(2, 2, 2)):SetEase(Ease.Linear)
        seq = Tweens.NewSequence()
        chained = seq:SetDelay(0.1) == seq and seq:Append(Tweens.Number(0, 1, 0.1, function() end)) == seq)");
    // Two frames of 0.1 are half of the duration 0.4.
    Frames(2);
    auto mid = Run("return v, box.localScale.x");
    EXPECT_NEAR(mid[0].AsNumber(), 6.5, 1e-4);  // half of +3 from 5
    EXPECT_NEAR(mid[1].AsNumber(), 1.5, 1e-4);  // half way from 2 back to the scale it had
    // Five frames in all make 0.5, past the end at 0.4, so both values must rest on their ends and
    // not overshoot.
    Frames(3);
    auto end = Run("return v, box.localScale.x, tostring(getmetatable(seq)), chained");
    EXPECT_FLOAT_EQ(end[0].AsNumber(), 8);
    EXPECT_FLOAT_EQ(end[1].AsNumber(), 1);
    // The metatable's text names the class, so the script sees a Sequence. The chained flag shows
    // that SetDelay and Append return that same object.
    EXPECT_EQ(end[2].AsString(), "Sequence");
    EXPECT_TRUE(end[3].AsBool());
}

TEST_F(UIPublishingTest, EnumTablesMatchTheEngine) {
    auto r = Run(R"(
        return Ease.Linear, Ease.OutQuad, Ease.InOutBounce, Image.Type.Filled, Text.FontStyle.BoldAndItalic,
               TextAnchor.LowerRight, Camera.ClearFlags.Nothing, Tween.LoopType.Yoyo)");
    ASSERT_EQ(r.size(), 8u);
    // Comparing with the C++ enumerators and not with literal numbers lets the engine renumber an
    // enum without a change here, while a script table that no longer agrees fails.
    EXPECT_EQ(r[0].AsNumber(), static_cast<int>(Ease::Linear));
    EXPECT_EQ(r[1].AsNumber(), static_cast<int>(Ease::OutQuad));
    EXPECT_EQ(r[2].AsNumber(), static_cast<int>(Ease::InOutBounce));
    EXPECT_EQ(r[3].AsNumber(), static_cast<int>(Image::Type::Filled));
    EXPECT_EQ(r[4].AsNumber(), static_cast<int>(Text::FontStyle::BoldAndItalic));
    EXPECT_EQ(r[5].AsNumber(), static_cast<int>(TextAnchor::LowerRight));
    EXPECT_EQ(r[6].AsNumber(), static_cast<int>(Camera::ClearFlags::Nothing));
    EXPECT_EQ(r[7].AsNumber(), static_cast<int>(Tween::LoopType::Yoyo));
}

TEST_F(UIPublishingTest, CameraAndRectConversions) {
    Vector3 world = button->transform()->position();
    // The C++ side computes the screen point on its own, as the reference for the one the script
    // gets.
    Vector3 expected = scene->camera->WorldToScreenPoint(world);
    // The rectangle call returns two results to Lua, the hit flag and the local point. An offset
    // of (10, -5) pixels from the button's position has to come back as the same local point, so
    // in this scene one pixel is one canvas unit.
    auto r = Run(R"(
        local cam = Camera.main
        local p = cam:WorldToScreenPoint(btn.transform.position)
        local back = cam:ScreenToWorldPoint(p)
        local U, rt = RectTransformUtility, btn.transform
        local hit, pos = U.ScreenPointToLocalPointInRectangle(rt, Vector2(p.x + 10, p.y - 5), cam)
        local inside = U.RectangleContainsScreenPoint(rt, Vector2(p.x + 150, p.y), cam)
        local canvasCamera = btn.gameObject:GetComponentInParent(Canvas).worldCamera
        return p.x, p.y, (back - rt.position).magnitude, hit, pos.x, pos.y, inside,
               rawequal(cam, canvasCamera))");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_FLOAT_EQ(r[0].AsNumber(), expected.x);
    EXPECT_FLOAT_EQ(r[1].AsNumber(), expected.y);
    EXPECT_LT(r[2].AsNumber(), 1e-3);
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_NEAR(r[4].AsNumber(), 10, 1e-3);
    EXPECT_NEAR(r[5].AsNumber(), -5, 1e-3);
    EXPECT_FALSE(r[6].AsBool());  // 150 px right of the centre of a 200 px wide button
    // rawequal bypasses metamethods, so both ways to the camera must yield the very same script
    // object.
    EXPECT_TRUE(r[7].AsBool());
}

TEST_F(UIPublishingTest, BadCallsAreScriptErrors) {
    struct Case {
        const char* chunk;
        const char* message;
    };
    // The rows share one state, so the row that destroys the button has to stay last; those before
    // it still use btn and ev. The call written ev.AddListener with a dot puts the function in the
    // place of self, which must be refused like any wrong argument.
    const Case cases[] = {
        {"ev:AddListener(nil)", "invalid arguments to method: ButtonClickedEvent.AddListener"},
        {"ev:AddListener(1)", "invalid arguments to method: ButtonClickedEvent.AddListener"},
        {"ev:RemoveListener('x')", "invalid arguments to method: ButtonClickedEvent.RemoveListener"},
        {"ev.AddListener(function() end)", "invalid arguments to method: ButtonClickedEvent.AddListener"},
        {"Tweens.Scale(btn.transform, 'big', 1)", "invalid arguments to method: Tweens.Scale"},
        {"Tweens.Number(0, 1, 1, nil)", "invalid arguments to method: Tweens.Number"},
        {"Tweens.NewSequence():AppendCallback(nil)", "invalid arguments to method: Sequence.AppendCallback"},
        {"Camera.main:WorldToScreenPoint(1)", "invalid arguments to method: Camera.WorldToScreenPoint"},
        {"btn.transform:SetInsetAndSizeFromParentEdge(9, 0, 10)", "SetInsetAndSizeFromParentEdge: no edge 9"},
        {"Tweens.NewSequence():SetRelative()", "Tween.SetRelative: a sequence has no end value"},
        {"Tweens.Scale(btn.transform, 2, 1):From(Color.red)", "Tween.From: the value is not of the kind"},
        {"Object.DestroyImmediate(btn); ev:Invoke()",
         "ButtonClickedEvent.Invoke: its component is destroyed"},
    };
    for (const Case& c : cases) {
        // Names the chunk in each failure raised within this scope, including one raised inside
        // Fails.
        SCOPED_TRACE(c.chunk);
        EXPECT_NE(Fails(c.chunk).find(c.message), std::string::npos);
    }
}

}  // namespace

}  // namespace gh::test
