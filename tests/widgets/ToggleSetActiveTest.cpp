/*
 * Drives a panel's visibility from a toggle through an event bound in a template. Load builds the
 * view with the wanted InvertValue. A SetIsOn that changes the toggle raises onValueChanged, which
 * calls OnToggleChange on the panel's component, and the panel is active when the new value
 * differs from InvertValue.
 */
#include "widgets/ToggleSetActive.h"

#include <gtest/gtest.h>

#include "WidgetsIIFixture.h"
#include "engine/scene/TemplateIO.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace gh {
namespace {

class ToggleSetActiveTest : public test::WidgetsIITest {};

// A template whose toggle drives the visibility of its panel, as views bind them.
SceneObject* Load(bool invert) {
    std::string json = R"({"format": "gamehost.template/1", "root": {"name": "View", "children": [
        {"name": "Check", "components": [{"type": "Toggle", "fields": {"isOn": false, "onValueChanged": [
            {"target": {"ref": "Panel", "component": "ToggleSetActive"}, "method": "OnToggleChange"}]}}]},
        {"name": "Panel", "components": [{"type": "ToggleSetActive", "fields": {"InvertValue": )" +
                       std::string(invert ? "true" : "false") + R"(}}]}]}})";
    std::string error;
    SceneObject* asset = TemplateIO::LoadTemplate(json, &error);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a pointer; the caller asserts on the null instead.
    EXPECT_NE(asset, nullptr) << error;
    return asset ? SceneObject::Instantiate(asset) : nullptr;
}

TEST_F(ToggleSetActiveTest, ThePanelShowsWhileTheValueDiffersFromInvertValue) {
    struct Case {
        bool invert, isOn, shown;
    };
    for (const Case& c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false},
                          Case{true, false, true}}) {
        SceneObject* view = Load(c.invert);
        ASSERT_NE(view, nullptr);
        auto* toggle = view->transform()->Find("Check")->gameObject()->GetComponent<Toggle>();
        SceneObject* panel = view->transform()->Find("Panel")->gameObject();
        // Switch twice so that the value under test is a change either way.
        toggle->SetIsOn(!c.isOn);
        // With invert true and isOn false, the call before this one hid the panel, so this one has
        // to reach an inactive object to show it again.
        toggle->SetIsOn(c.isOn);
        EXPECT_EQ(panel->activeSelf(), c.shown) << "invert " << c.invert << ", isOn " << c.isOn;
        Object::DestroyImmediate(view);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "the hidden panel still takes the calls";
}

}  // namespace
}  // namespace gh
