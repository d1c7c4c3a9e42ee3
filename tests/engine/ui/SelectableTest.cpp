/*
 * Runs buttons, toggles, a slider, an input field and a scroll view on a UIScene canvas and checks
 * the state they reach and the notifications they send. A test lays out rects, adds an Image so
 * that the pointer has something to hit, attaches listeners and queues input, which takes effect
 * when Frames runs. Expected values follow from the rect sizes, in canvas units from the centre.
 * Listeners capture locals by reference, so those must live until the last event.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/device/Input.h"
#include "engine/scene/TemplateIO.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class SelectableTest : public test::EngineTest {
protected:
    // Both events go into one frame, so a control has to take a whole press and release in a
    // single update.
    void Tap(Vector2 p) {
        Input::QueuePointer(Input::PointerKind::Down, p);
        Input::QueuePointer(Input::PointerKind::Up, p);
        Frames(1);
    }
};

// Each listener names its target by a path in the template. With a component given, the method is
// called on that component; without one, on the object itself, as for SetActive.
TEST_F(SelectableTest, PersistentListenersFromATemplateCallMethodsByName) {
    test::UIScene ui;
    const char* json =
        R"({"format": "gamehost.template/1", "root": {"name": "Dialog", "rect": {"sizeDelta": [300, 300]},
      "children": [
        {"name": "Ok", "rect": {"sizeDelta": [100, 50]}, "components": [{"type": "Image"}, {"type": "Button",
          "fields": {"onClick": [{"target": {"ref": "Check", "component": "Toggle"}, "method": "SetIsOn", "arg": false},
                                 {"target": {"ref": "Check"}, "method": "SetActive", "arg": false}]}}]},
        {"name": "Check", "rect": {"sizeDelta": [10, 10], "anchoredPosition": [100, 100]},
         "components": [{"type": "Toggle", "fields": {"isOn": true}}]}]}})";
    std::string error;
    SceneObject* tpl = TemplateIO::LoadTemplate(json, &error);
    ASSERT_TRUE(tpl) << error;
    SceneObject* dialog = SceneObject::Instantiate(tpl, ui.root());
    auto* toggle = dialog->transform()->Find("Check")->gameObject()->GetComponent<Toggle>();
    bool changed = false;
    toggle->onValueChanged().AddListener([&](bool on) { changed = !on; });
    auto* button = dialog->transform()->Find("Ok")->gameObject()->GetComponent<Button>();
    EXPECT_EQ(button->onClick().GetPersistentEventCount(), 2);
    Tap(ui.ScreenOf({0, 0}));
    EXPECT_FALSE(toggle->isOn()) << "the copy's listener targets the copy's toggle";
    EXPECT_TRUE(changed);
    EXPECT_FALSE(toggle->gameObject()->activeSelf());
}

TEST_F(SelectableTest, AListenerThatPressesItsOwnButtonStopsAtTheEventDepthBound) {
    test::UIScene ui;
    const char* json =
        R"({"format": "gamehost.template/1", "root": {"name": "Loop", "rect": {"sizeDelta": [100, 50]},
      "components": [{"type": "Image"}, {"type": "Button", "fields": {"onClick": [
          {"target": {"ref": "", "component": "Button"}, "method": "Press"}]}}]}})";
    std::string error;
    SceneObject* tpl = TemplateIO::LoadTemplate(json, &error);
    ASSERT_TRUE(tpl) << error;
    auto* button = SceneObject::Instantiate(tpl, ui.root())->GetComponent<Button>();
    int clicks = 0;
    // The persistent listener presses the button again from inside its own click, so each level
    // that runs adds one here; the level past the bound is refused and logs the single error.
    button->onClick().AddListener([&] { ++clicks; });
    Tap(ui.ScreenOf({0, 0}));
    EXPECT_EQ(clicks, detail::UIEventDepth::kMax);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsSubstring("events ran inside one another more than 64 levels deep"));
    // The next press works as before.
    Tap(ui.ScreenOf({0, 0}));
    // With a bound of 64 the counts are 64, then 128: the second tap gets its full depth only if
    // the first has unwound completely.
    EXPECT_EQ(clicks, 2 * detail::UIEventDepth::kMax);
}

TEST_F(SelectableTest, ToggleGroupKeepsOneOn) {
    test::UIScene ui;
    SceneObject* groupGo = ui.Rect("Group", {300, 100});
    auto* group = groupGo->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        SceneObject* t = test::UIScene::Rect("T", groupGo->transform(), {50, 50}, {-100.0f + 100 * i, 0});
        t->AddComponent<Image>();
        auto* tg = t->AddComponent<Toggle>();
        // Set before SetGroup, so the group receives one toggle that is on and two that are off.
        // They stand at x = -100, 0 and 100.
        tg->SetIsOnWithoutNotify(i == 0);
        tg->SetGroup(group);
        toggles.push_back(tg);
    }
    int changes = 0;
    toggles[0]->onValueChanged().AddListener([&](bool) { ++changes; });
    Tap(ui.ScreenOf({100, 0}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // Toggle 0 hears once, when the group turns it off in favour of toggle 2; its setup came
    // before the listener.
    EXPECT_EQ(changes, 1);
    Tap(ui.ScreenOf({100, 0}));
    EXPECT_TRUE(toggles[2]->isOn()) << "the last one on stays on";
    group->allowSwitchOff = true;
    Tap(ui.ScreenOf({100, 0}));
    EXPECT_FALSE(group->AnyTogglesOn());
    toggles[1]->interactable();
    toggles[1]->SetInteractable(false);
    Tap(ui.ScreenOf({0, 0}));
    EXPECT_FALSE(toggles[1]->isOn()) << "not interactable";
}

TEST_F(SelectableTest, SliderFollowsPressAndDrag) {
    test::UIScene ui;
    SceneObject* go = ui.Rect("Slider", {200, 20});
    go->AddComponent<Image>();
    SceneObject* area = test::UIScene::Rect("Fill Area", go->transform(), {0, 0});
    // Stretched over the slider by its anchors with no extra size, so the area is as wide as the
    // slider and the fill's right anchor equals the value.
    area->rectTransform()->SetLayout({0, 0}, {1, 1}, {.5f, .5f}, {}, {});
    SceneObject* fill = test::UIScene::Rect("Fill", area->transform(), {0, 0});
    auto* slider = go->AddComponent<Slider>();
    slider->SetFillRect(fill->rectTransform());
    std::vector<float> values;
    slider->onValueChanged().AddListener([&](float v) { values.push_back(v); });
    // -50 lies 50 units from the left edge of a 200-unit track: 50 / 200 = 0.25.
    Input::QueuePointer(Input::PointerKind::Down, ui.ScreenOf({-50, 0}));
    Frames(1);
    EXPECT_NEAR(slider->value(), 0.25f, 1e-3);
    EXPECT_NEAR(fill->rectTransform()->anchorMax().x, 0.25f, 1e-3);
    // 150 is past the right edge at 100: (150 + 100) / 200 = 1.25, held at 1. Press and drag
    // notify once each, hence two values.
    Input::QueuePointer(Input::PointerKind::Move, ui.ScreenOf({150, 0}));
    Input::QueuePointer(Input::PointerKind::Up, ui.ScreenOf({150, 0}));
    Frames(1);
    EXPECT_EQ(slider->value(), 1) << "clamped at the end";
    EXPECT_EQ(values.size(), 2u);
    slider->SetValueWithoutNotify(0.5f);
    slider->SetValue(7);
    EXPECT_EQ(values.back(), 1.0f);
    slider->SetWholeNumbers(true);
    slider->SetMaxValue(10);
    // 3.4 rounds to 3, which on a range of 0 to 10 is 3 / 10 = 0.3.
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_NEAR(slider->normalizedValue(), 0.3f, 1e-5);
}

TEST_F(SelectableTest, InputFieldEditsThroughTheKeyboard) {
    test::UIScene ui;
    SceneObject* go = ui.Rect("Input", {200, 40});
    go->AddComponent<Image>();
    SceneObject* label = test::UIScene::Rect("Text", go->transform(), {200, 40});
    auto* field = go->AddComponent<InputField>();
    field->SetTextComponent(label->AddComponent<Text>());
    // The limit applies to what the keyboard delivers: four of the six characters are kept, and
    // listeners see only the cut text.
    field->characterLimit = 4;
    std::vector<std::string> changes, ends;
    field->onValueChanged().AddListener([&](std::string s) { changes.push_back(s); });
    field->onEndEdit().AddListener([&](std::string s) { ends.push_back(s); });
    Tap(ui.ScreenOf({0, 0}));
    TouchScreenKeyboard* k = TouchScreenKeyboard::current();
    ASSERT_TRUE(k);
    EXPECT_TRUE(field->isFocused());
    // The field picks up the keyboard's text in the next frame, so a Frames call has to come
    // before the checks.
    k->SetText("abcdef");
    Frames(1);
    EXPECT_EQ(field->text(), "abcd");
    EXPECT_EQ(field->textComponent()->text(), "abcd");
    k->Finish();
    Frames(1);
    EXPECT_EQ(changes, (std::vector<std::string>{"abcd"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"abcd"}));
    EXPECT_FALSE(field->isFocused());
    field->contentType = InputField::ContentType::IntegerNumber;
    // The filter also applies to text set from code: the letter is dropped, the leading minus
    // stays, and the three characters left fit the limit of 4.
    field->SetText("-1a2");
    EXPECT_EQ(field->text(), "-12");
}

TEST_F(SelectableTest, ScrollViewPositionAndDrag) {
    test::UIScene ui;
    SceneObject* view = ui.Rect("Scroll", {200, 300});
    view->AddComponent<Image>();
    SceneObject* content = test::UIScene::Rect("Content", view->transform(), {200, 1300});
    // Anchored and pivoted at the view's top edge, so anchoredPosition.y is the distance scrolled:
    // 0 at the top, 1300 - 300 = 1000 at the bottom, and 1000 * (1 - position) between.
    content->rectTransform()->SetLayout({0, 1}, {1, 1}, {0, 1}, {0, 1300}, {});
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content->rectTransform();
    scroll->horizontal = false;
    scroll->inertia = false;
    std::vector<float> seen;
    scroll->onValueChanged().AddListener([&](Vector2 p) { seen.push_back(p.y); });
    Frames(1);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4) << "top of the content at the top";
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, 1000, 1e-2);
    // Two positions set before one frame give one notification, carrying the last of them.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, 500, 1e-2);
    Frames(1);
    ASSERT_EQ(seen.size(), 1u) << "once per frame";
    EXPECT_NEAR(seen[0], 0.5f, 1e-4);

    // The drag starts where the pointer passes the threshold; from there the content follows it.
    Vector2 from = ui.ScreenOf({0, 0}), start = ui.ScreenOf({0, 20}), to = ui.ScreenOf({0, 100});
    Input::QueuePointer(Input::PointerKind::Down, from);
    Input::QueuePointer(Input::PointerKind::Move, start);
    Frames(1);
    EXPECT_EQ(EventSystem::current().pointerData().pointerDrag.Get(), view);
    EXPECT_TRUE(scroll->dragging());
    // The first 20 units only start the drag; the remaining 80 move the content, 500 + 80 = 580.
    // With inertia off it rests there.
    Input::QueuePointer(Input::PointerKind::Move, to);
    Input::QueuePointer(Input::PointerKind::Up, to);
    Frames(1);
    EXPECT_FALSE(scroll->dragging());
    EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, 580, 0.5f);

    scroll->movementType = ScrollRect::MovementType::Clamped;
    // Already at the end, so following the drag by 80 would reach 1080; the content has to stay at
    // 1000.
    scroll->SetVerticalNormalizedPosition(0);
    Input::QueuePointer(Input::PointerKind::Down, from);
    Input::QueuePointer(Input::PointerKind::Move, start);
    Input::QueuePointer(Input::PointerKind::Move, to);
    Input::QueuePointer(Input::PointerKind::Up, to);
    Frames(1);
    EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, 1000, 0.5f) << "clamped at the end";
}

}  // namespace
}  // namespace gh
