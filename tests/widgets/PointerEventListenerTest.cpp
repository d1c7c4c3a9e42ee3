/*
 * Drives PointerEventListener from both sides: C++ tests install native delegates, and Lua scripts
 * install functions that write what they receive into a journal table. Pointer input is queued and
 * handled frame by frame, or the event system and the listener are called directly. The tests then
 * compare the journal or local counters with the expected calls, order included. The Lua state is
 * created on first use and keeps its journal until a script replaces the table, so a test with two
 * phases empties it in between.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Register.h"
#include "WidgetFixture.h"
#include "bind/LuaFileLoader.h"
#include "bind/LuaState.h"
#include "engine/device/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "widgets/PointerEventListener.h"

namespace gh {
namespace {

class PointerEventListenerTest : public test::WidgetTest {
protected:
    // Ends the script state, if a test created one, before the base fixture's own tear-down. The
    // loader is declared ahead of the state, so it outlives the state in either case.
    void TearDown() override {
        lua.reset();
        WidgetTest::TearDown();
    }
    // A 200 x 200 image centred on the canvas, as "Canvas/Area".
    SceneObject* Area() {
        SceneObject* go = ui->Rect("Area", {200, 200});
        go->AddComponent<Image>();
        return go;
    }
    // Runs a frame after each queued event, so the press and the release are handled in separate
    // frames.
    void Tap(Vector2 at) {
        Input::QueuePointer(Input::PointerKind::Down, at);
        Frames(1);
        Input::QueuePointer(Input::PointerKind::Up, at);
        Frames(1);
    }
    // A state with the system's classes and a journal: note(text) in scripts, Journal() here.
    LuaState& Lua() {
        // Creates the state on the first call only. The classes are published before any test
        // script runs, since the scripts name SceneObject and PointerEventListener as globals.
        if (!lua) {
            lua.emplace();
            PublishSystemClasses(*lua);
            lua->DoString("journal = {} function note(s) journal[#journal + 1] = s end");
        }
        return *lua;
    }
    std::vector<std::string> Journal() {
        std::vector<std::string> out;
        LuaPtr<LuaTable> t = Lua().GetTable("journal");
        // Lua sequences count from 1, hence the start index and the inclusive bound. A journal
        // that is no table yields an empty result instead of a failure.
        for (size_t i = 1; t && i <= t->Length(); ++i) out.push_back(t->Get(static_cast<int>(i)).AsString());
        return out;
    }
    LuaFileLoader loader;
    std::optional<LuaState> lua;
};

TEST_F(PointerEventListenerTest, GetAddsOneListenerAndReturnsItAfterwards) {
    SceneObject* go = Area();
    PointerEventListener* first = PointerEventListener::Get(go);
    ASSERT_TRUE(first);
    EXPECT_EQ(PointerEventListener::Get(go), first);
    EXPECT_EQ(go->GetComponents<PointerEventListener>().size(), 1u);
    EXPECT_THROW(PointerEventListener::Get(nullptr), std::invalid_argument);

    // rawequal ignores any __eq metamethod, so "true" means both calls handed the script the very
    // same Lua value. For the nil argument, tostring takes just the first result of pcall, so the
    // journal gets "false" without the error text.
    Lua().DoString(R"(
        local go = SceneObject.Find("Canvas/Area")
        note(tostring(rawequal(PointerEventListener.Get(go), PointerEventListener.Get(go))))
        note(tostring(pcall(PointerEventListener.Get, nil)))
    )");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"true", "false"}));
    EXPECT_EQ(go->GetComponents<PointerEventListener>().size(), 1u);
}

TEST_F(PointerEventListenerTest, ScriptFunctionsReceiveTheEventData) {
    Area();
    Lua().DoString(R"(
        local l = PointerEventListener.Get(SceneObject.Find("Canvas/Area"))
        l.onClick = function(e)
            note(string.format("click %d at %.0f,%.0f pressed at %.0f,%.0f camera %s on %s", e.clickCount,
                e.position.x, e.position.y, e.pressPosition.x, e.pressPosition.y,
                tostring(e.pressEventCamera ~= nil), e.pointerPress.name))
        end
        l.onDown = function(e) note("down") end
        l.onUp = function(e) note("up") end
        l.onEnter = function(e) note("enter") end
        l.onExit = function(e) note("exit") end
        note(tostring(l.onDrag))
    )");
    // The expected text is built from the screen position of the canvas centre. The cast drops a
    // fraction where the script's %.0f rounds, so the two are sure to agree only on whole pixel
    // coordinates.
    Vector2 c = ui->ScreenOf({0, 0});
    Tap(c);
    const std::string click = "click 1 at " + std::to_string(static_cast<int>(c.x)) + "," +
                              std::to_string(static_cast<int>(c.y)) + " pressed at " +
                              std::to_string(static_cast<int>(c.x)) + "," +
                              std::to_string(static_cast<int>(c.y)) + " camera true on Area";
    // The leading "nil" is onDrag, which was never assigned. The exit follows the click although
    // no move away was queued: the release itself ends the hover.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"nil", "enter", "down", "up", click, "exit"}));

    Lua().DoString("journal = {}");
    Tap(ui->ScreenOf({300, 300}));
    EXPECT_TRUE(Journal().empty()) << "a tap outside";
}

// One tap checks three assignments. onDown holds one function and adds one line; onUp calls
// OnPointerClick by hand and so runs both functions of onClick; the real click runs them again.
// That is 1 + 2 + 2 lines after the two notes from the set-up, where adding the number 5 to a
// delegate raised an error that pcall caught.
TEST_F(PointerEventListenerTest, DelegatesCallEveryFunctionTheyHold) {
    Area();
    Lua().DoString(R"(
        local l = PointerEventListener.Get(SceneObject.Find("Canvas/Area"))
        local owner = {name = "panel"}
        local first = PointerEventListener.PointerEventDelegate(function(self, e) note(self.name .. " first") end, owner)
        local both = first + function(e) note("second " .. e.clickCount) end
        l.onClick = both
        note(tostring(l.onClick == both))
        -- Combining makes a new delegate: first alone still holds one function.
        l.onDown = first
        l.onUp = function(e) l:OnPointerClick(e) end
        l.onSelect = PointerEventListener.BaseEventDelegate(function(e) note("selected") end) +
            PointerEventListener.BaseEventDelegate(function(e) note("selected too") end)
        note(tostring(pcall(function() return first + 5 end)))
    )");
    Tap(ui->ScreenOf({0, 0}));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"true", "false", "panel first", "panel first", "second 1",
                                                   "panel first", "second 1"}))
        << "down, up forwarding to the click handler, then the click itself";

    Lua().DoString("journal = {}");
    // No frame is run here: the select event is raised inside the call, and the combined functions
    // run in the order they were added.
    EventSystem::current().SetSelectedGameObject(SceneObject::Find("Canvas/Area"));
    EXPECT_EQ(Journal(), (std::vector<std::string>{"selected", "selected too"}));
}

TEST_F(PointerEventListenerTest, AListenerWithoutCallbacksStillTakesItsObjectsEvents) {
    SceneObject* button = Area();
    int clicks = 0;
    // The button sits on the parent, so it gets a click only when nothing on the child handles it
    // first.
    button->AddComponent<Button>()->onClick().AddListener([&clicks] { ++clicks; });
    SceneObject* child = test::UIScene::Rect("Child", button->transform(), {50, 50});
    child->AddComponent<Image>();
    PointerEventListener* listener = PointerEventListener::Get(child);

    Tap(ui->ScreenOf({0, 0}));
    EXPECT_EQ(clicks, 0) << "the listener takes the click; the button does not fire";
    // The area reaches 100 units from its centre and the child only 25, so 80 lies on the button
    // alone.
    Tap(ui->ScreenOf({80, 0}));
    EXPECT_EQ(clicks, 1) << "beside the child";

    // The ten handled kinds replace the trigger's own entries; the others keep them.
    int entries = 0;
    // Both kinds get an entry raising the same counter. It therefore stays at 0 after the click
    // and reaches 1 only through the scroll.
    for (auto type : {EventTrigger::EventTriggerType::PointerClick, EventTrigger::EventTriggerType::Scroll}) {
        EventTrigger::Entry e;
        e.eventID = type;
        e.callback.AddListener([&entries](BaseEventData&) { ++entries; });
        listener->triggers.push_back(std::move(e));
    }
    int clicked = 0;
    listener->onClick = PointerEventListener::PointerEventDelegate(
        std::function<void(const PointerEventData&)>([&clicked](const PointerEventData&) { ++clicked; }));
    Tap(ui->ScreenOf({0, 0}));
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(entries, 0) << "no entry for the click";
    // Calls the handler directly, so an empty event is enough and no scroll input has to be
    // queued.
    PointerEventData scroll;
    listener->OnScroll(scroll);
    EXPECT_EQ(entries, 1) << "the scroll runs the trigger's entry";
}

TEST_F(PointerEventListenerTest, UpdateSelectIsRaisedEveryFrameWhileSelected) {
    SceneObject* go = Area();
    PointerEventListener* listener = PointerEventListener::Get(go);
    int updates = 0;
    listener->onUpdateSelect = PointerEventListener::BaseEventDelegate(
        std::function<void(const BaseEventData&)>([&updates](const BaseEventData&) { ++updates; }));
    EventSystem::current().SetSelectedGameObject(go);
    // Selecting raises no update by itself: three frames give exactly three, and the count then
    // stands still once the selection is cleared.
    Frames(3);
    EXPECT_EQ(updates, 3);
    EventSystem::current().SetSelectedGameObject(nullptr);
    Frames(2);
    EXPECT_EQ(updates, 3);
}

}  // namespace
}  // namespace gh
