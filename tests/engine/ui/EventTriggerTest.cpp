/*
 * Drives EventTrigger by queued pointer input: a test builds a canvas with UIScene, queues presses
 * at screen points and runs frames so that they reach the object under the pointer. Entries are
 * added in code through Note or loaded from a template, and their effect is read from a vector or
 * a counter. Positions are canvas-local with the origin at the centre, so a 200 x 200 rect covers
 * -100 to 100 on both axes; ScreenOf turns them into pointer positions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "engine/device/Input.h"
#include "engine/scene/TemplateIO.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using Type = EventTrigger::EventTriggerType;

class EventTriggerTest : public test::EngineTest {
protected:
    // Press and release fall in separate frames, so the down is handled before the up is queued.
    void Tap(Vector2 at) {
        Input::QueuePointer(Input::PointerKind::Down, at);
        Frames(1);
        Input::QueuePointer(Input::PointerKind::Up, at);
        Frames(1);
    }
    // An entry of `trigger` for `type` that notes `name` in `seen`.
    static void Note(EventTrigger* trigger, Type type, std::string name, std::vector<std::string>* seen) {
        EventTrigger::Entry e;
        e.eventID = type;
        // The name is copied into the listener but the vector is held by pointer, so it must
        // outlive every event the trigger can still get.
        e.callback.AddListener([name, seen](BaseEventData&) { seen->push_back(name); });
        trigger->triggers.push_back(std::move(e));
    }
};

TEST_F(EventTriggerTest, RunsTheEntriesOfEachKindInListOrder) {
    test::UIScene ui;
    SceneObject* go = ui.Rect("Area", {200, 200});
    go->AddComponent<Image>();
    auto* trigger = go->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    Note(trigger, Type::PointerClick, "click 1", &seen);
    Note(trigger, Type::PointerDown, "down", &seen);
    Note(trigger, Type::PointerClick, "click 2", &seen);
    // A tap makes no scroll, so this entry stays silent. The down runs first although it stands
    // second: list order counts only among entries of one kind.
    Note(trigger, Type::Scroll, "scroll", &seen);
    Tap(ui.ScreenOf({0, 0}));
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "click 1", "click 2"}));

    seen.clear();
    Tap(ui.ScreenOf({300, 300}));
    EXPECT_TRUE(seen.empty()) << "a tap outside reaches nothing";
}

TEST_F(EventTriggerTest, TakesEveryKindFromTheObjectsAboveIt) {
    test::UIScene ui;
    SceneObject* button = ui.Rect("Button", {300, 300});
    button->AddComponent<Image>();
    int clicks = 0;
    button->AddComponent<Button>()->onClick().AddListener([&clicks] { ++clicks; });
    SceneObject* child = test::UIScene::Rect("Child", button->transform(), {100, 100});
    child->AddComponent<Image>();
    auto* trigger = child->AddComponent<EventTrigger>();

    Tap(ui.ScreenOf({0, 0}));
    EXPECT_EQ(clicks, 0) << "a trigger without entries still handles the click";
    // x = 120 lies outside the child (-50 to 50) but inside the button (-150 to 150).
    Tap(ui.ScreenOf({120, 0}));
    EXPECT_EQ(clicks, 1) << "beside the child the button takes it";

    trigger->SetEnabled(false);
    Tap(ui.ScreenOf({0, 0}));
    EXPECT_EQ(clicks, 2) << "a disabled trigger handles nothing";
}

TEST_F(EventTriggerTest, EntriesLoadFromTemplatesAndCopy) {
    test::UIScene ui;
    const char* kTemplate = R"({"format": "gamehost.template/1", "root": {"name": "Panel",
        "rect": {"sizeDelta": [200, 200]}, "components": [{"type": "Image"}, {"type": "EventTrigger",
        "fields": {"triggers": [{"eventID": 4, "callback": [{"target": {"ref": "Target", "component": "Button"},
                                                             "method": "Press"}]}]}}],
        "children": [{"name": "Target", "components": [{"type": "Button"}]}]}})";
    std::string error;
    SceneObject* asset = TemplateIO::LoadTemplate(kTemplate, &error);
    ASSERT_TRUE(asset) << error;
    SceneObject* panel = SceneObject::Instantiate(asset, ui.root());
    auto* trigger = panel->GetComponent<EventTrigger>();
    ASSERT_EQ(trigger->triggers.size(), 1u);
    EXPECT_EQ(trigger->triggers[0].eventID, Type::PointerClick);
    int presses = 0;
    Button* target = panel->transform()->Find("Target")->gameObject()->GetComponent<Button>();
    // Added to the copy only, so the count stays 0 if the entry still points at the asset's
    // button. The tap lands on the panel's Image, and the panel's trigger then calls Press on the
    // child.
    target->onClick().AddListener([&presses] { ++presses; });
    Tap(ui.ScreenOf({0, 0}));
    EXPECT_EQ(presses, 1) << "the copy's entry calls the copy's button";
}

}  // namespace
}  // namespace gh
