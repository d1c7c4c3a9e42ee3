#pragma once
// A fresh engine with the widget component types and the demo's UI camera and canvas (1334 x 750).
#include <optional>

#include "engine/ui/UITestScene.h"
#include "support/EngineFixture.h"
#include "widgets/LinkImageText.h"
#include "widgets/WidgetsRegistration.h"

namespace gh::test {

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterWidgetsComponents();
        LinkImageText::ResetEmojiSet();
        ui.emplace();
    }
    void TearDown() override {
        ui.reset();
        LinkImageText::ResetEmojiSet();
        EngineTest::TearDown();
    }
    std::optional<UIScene> ui;
};

}  // namespace gh::test
