/*
 * Checks, by stepping frames, that a Delay hides its object when it starts and shows it again once
 * delayTime has passed. One test gets the component from a JSON template, the other adds it by
 * code and relies on the default time. The expected frame counts rest on 0.1 s per Frames step,
 * counted from the frame in which the component starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Delay.h"
#include "core/TimerPoolRegistration.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

class DelayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTimerPoolComponents();
    }
};

TEST_F(DelayTest, ATemplateWithDelayShowsItsObjectOnlyAfterItsTimeAndOnlyOnce) {
    std::string error;
    SceneObject* tpl = TemplateIO::LoadTemplate(R"({"format": "gamehost.template/1",
        "root": {"name": "Tip", "components": [{"type": "Delay", "fields": {"delayTime": 0.5}}]}})",
                                                &error);
    ASSERT_NE(tpl, nullptr) << error;
    SceneObject* go = SceneObject::Instantiate(tpl);
    ASSERT_NE(go, nullptr);
    EXPECT_FLOAT_EQ(go->GetComponent<Delay>()->delayTime, 0.5f);
    Frames(1);
    EXPECT_FALSE(go->activeSelf());  // hidden from its start, in the first frame
    Frames(4);
    EXPECT_FALSE(go->activeSelf());
    Frames(1);
    EXPECT_TRUE(go->activeSelf());  // 0.5 s after that start

    go->SetActive(false);
    go->SetActive(true);
    Frames(10);
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(DelayTest, TheDefaultDelayIsOneSecondAndStartsWithTheFirstActivation) {
    SceneObject* go = SceneObject::Create("late");
    go->SetActive(false);
    go->AddComponent<Delay>();
    Frames(20);  // no start while hidden
    go->SetActive(true);
    Frames(1);
    EXPECT_FALSE(go->activeSelf());
    // The start was in the frame before, so these nine steps reach 0.9 s and the next one
    // completes the second.
    Frames(9);
    EXPECT_FALSE(go->activeSelf());
    Frames(1);
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace
}  // namespace gh::test
