/*
 * Counts fixed steps to check how the fixed clock follows frame time, and checks that bad time
 * settings are refused. SetUp creates a FixedCounter and steps one frame of length 0 so that it
 * has started; the tests then step frames of known length and read its count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

class FixedCounter : public Behaviour {
    GH_OBJECT(FixedCounter, Behaviour)
public:
    int steps = 0;

protected:
    void FixedUpdate() override { ++steps; }
};

class TimeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        counter = SceneObject::Create("counter")->AddComponent<FixedCounter>();
        Frames(1, 0.0);  // the counter starts (fixed steps reach started behaviours only)
    }
    FixedCounter* counter = nullptr;
};

TEST_F(TimeTest, FixedStepsOfAFrameCoverAtMostTheMaximumDeltaTime) {
    struct Case {
        const char* name;
        float timeScale;
        float fixedDeltaTime;
        double dt;
        int frames;
        int steps;
    };
    // At 0.02 s a step, 0.5 s gives 25. A long frame counts for about a third of a second, which
    // holds 16 whole steps; the huge scale hits the same limit in each of 3 frames, giving 48. The
    // last row's 0.002 s in 20 steps means a step of 0.0001 s.
    const Case cases[] = {
        {"ordinary frames", 1, 0.02f, 0.1, 5, 25},
        {"a long frame catches up a third of a second", 1, 0.02f, 2.0, 1, 16},
        {"a huge time scale", 1e30f, 0.02f, 0.1, 3, 48},
        {"a tiny fixed step is raised to the minimum", 1, 1e-30f, 0.001, 2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh engine, so the counter is made and started again.
        Player::ResetEngine();
        counter = SceneObject::Create("counter")->AddComponent<FixedCounter>();
        Frames(1, 0.0);
        Time::SetTimeScale(c.timeScale);
        Time::SetFixedDeltaTime(c.fixedDeltaTime);
        Frames(c.frames, c.dt);
        EXPECT_EQ(counter->steps, c.steps);
        EXPECT_LE(Time::fixedTime(), Time::time() + 1e-4f);
    }
}

TEST_F(TimeTest, AfterASkippedBacklogTheFixedClockKeepsPace) {
    Frames(1, 2.0);
    const int afterLongFrame = counter->steps;
    Frames(5, 0.1);
    // The steps dropped in the long frame are not made up later: 0.5 s gives just its own 25.
    EXPECT_EQ(counter->steps - afterLongFrame, 25);
}

TEST_F(TimeTest, NonFiniteNegativeOrZeroSettingsAreRefusedAndChangeNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Time::SetTimeScale(0.5f);
    for (float bad : {nan, inf, -inf, -1.0f})
        EXPECT_THROW(Time::SetTimeScale(bad), std::invalid_argument) << bad;
    // The earlier valid value is still in force after the four refusals.
    EXPECT_EQ(Time::timeScale(), 0.5f);
    Time::SetTimeScale(0);  // 0 pauses scaled time and is fine
    EXPECT_EQ(Time::timeScale(), 0.0f);

    for (float bad : {nan, inf, -0.02f, 0.0f})
        EXPECT_THROW(Time::SetFixedDeltaTime(bad), std::invalid_argument) << bad;
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    for (float bad : {nan, inf, -1.0f, 0.0f})
        EXPECT_THROW(Time::SetMaximumDeltaTime(bad), std::invalid_argument) << bad;

    // Time goes on as before.
    Time::SetTimeScale(1);
    Frames(2, 0.1);
    EXPECT_TRUE(std::isfinite(Time::time()));
    // Two frames of 0.1 s on top of the zero-length one.
    EXPECT_NEAR(Time::time(), 0.2, 1e-6);
}

}  // namespace
}  // namespace gh::test
