/*
 * Tests a button that tells a click from a long press. Run plays a list of presses with queued
 * pointer events and fixed frame steps, and the listeners added in SetUp count what the button
 * raises. A press held long enough raises onLongPress once and its release gives no click; a
 * shorter one released over the button is an ordinary click.
 */
#include "widgets/UIButtonExtend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WidgetsIIFixture.h"
#include "engine/device/Input.h"
#include "engine/loop/Time.h"
#include "engine/ui/Image.h"

namespace gh {
namespace {

constexpr double kDt = 0.05;

// One press of the pointer: held that many seconds of real time, released over the button or away
// from it, then left alone for a while.
struct Press {
    double hold;
    bool releaseOn = true;
};

class UIButtonExtendTest : public test::WidgetsIITest {
protected:
    void SetUp() override {
        WidgetsIITest::SetUp();
        SceneObject* go = Rect("Btn", nullptr, {200, 80});
        go->AddComponent<Image>();
        button = go->AddComponent<UIButtonExtend>();
        button->onClick().AddListener([this] { ++clicks; });
        button->onLongPress().AddListener([this] { ++longPresses; });
    }

    void Run(const std::vector<Press>& presses) {
        const Vector2 on = ScreenOf({0, 0}), away = ScreenOf({400, 200});
        for (const Press& p : presses) {
            Input::QueuePointer(Input::PointerKind::Down, on);
            // Rounds because a quotient such as 0.15 / 0.05 can land just below a whole number,
            // where a plain cast would lose a frame. A hold of 0.5 s is 10 frames, one of 0.2 s is
            // 4.
            Frames(static_cast<int>(std::lround(p.hold / kDt)), kDt);
            Input::QueuePointer(Input::PointerKind::Up, p.releaseOn ? on : away);
            // One second of idle frames gives a timer that outlived the release time to fire and
            // be counted.
            Frames(20, kDt);
        }
    }

    UIButtonExtend* button = nullptr;
    int clicks = 0, longPresses = 0;
};

TEST_F(UIButtonExtendTest, ALongPressRaisesOnceAndSwallowsItsClick) {
    struct Case {
        const char* name;
        std::vector<Press> presses;
        int longPresses, clicks;
    };
    const Case cases[] = {
        {"released at 0.2 s: a click", {{0.2}}, 0, 1},
        {"released at 0.35 s: a click", {{0.35}}, 0, 1},
        {"held 0.5 s: one long press, no click", {{0.5}}, 1, 0},
        {"held 2 s: still one long press", {{2.0}}, 1, 0},
        {"after a long press the next click is normal", {{0.5}, {0.2}}, 1, 1},
        {"one long press per press", {{0.5}, {0.5}, {0.5}}, 3, 0},
        {"released away before the time: no long press later", {{0.2, false}}, 0, 0},
        {"released away after a long press: the next click counts", {{0.5, false}, {0.2}}, 1, 1},
    };
    // All cases use the same button, so state left over from one press, such as a click still to
    // be swallowed, would show in the next.
    for (const Case& c : cases) {
        clicks = longPresses = 0;
        Run(c.presses);
        EXPECT_EQ(longPresses, c.longPresses) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
    }
}

TEST_F(UIButtonExtendTest, ThePressIsTimedInRealTime) {
    // Game time stands still; the press still lasts 0.5 s of real time.
    Time::SetTimeScale(0);
    Run({{0.5}});
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(clicks, 0);
    Time::SetTimeScale(1);

    // A longer press time from the template.
    button->SetLongPressTime(1.0f);
    clicks = longPresses = 0;
    // With the press time at 1 s, the 0.8 s hold counts as a click and the 1.2 s hold as the one
    // long press.
    Run({{0.8}, {1.2}});
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UIButtonExtendTest, APressOfAnInactiveButtonIsNotTimed) {
    button->SetInteractable(false);
    Run({{0.6}});
    EXPECT_EQ(longPresses, 0);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace gh
