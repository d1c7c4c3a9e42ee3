#include <gtest/gtest.h>

#include <cmath>

#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerEventData.h"
#include "support/EngineFixture.h"
#include "ui/UButton.h"

namespace gh {
namespace {

class UButtonTest : public test::EngineTest {};

// One event at a real time (seconds after the button was made).
struct Event {
    double at;
    bool submit = false;
};

// Feeds the events to a new button with the cool-down `cd`; returns the real times (from the start)
// of the clicks it raised.
std::vector<double> Clicks(float cd, const std::vector<Event>& events, double realPerScaled = 1) {
    SceneObject* go = SceneObject::Create("Btn", true);
    auto* b = go->AddComponent<UButton>();
    b->ClickCD = cd;
    const double start = Time::RealtimeAsDouble();
    std::vector<double> clicks;
    // To the millisecond: the virtual clock adds up the steps.
    b->onClick().AddListener(
        [&] { clicks.push_back(std::round((Time::RealtimeAsDouble() - start) * 1000) / 1000); });
    double now = 0;
    for (const Event& e : events) {
        if (e.at > now) Player::Step((e.at - now) / realPerScaled, e.at - now);
        now = e.at;
        if (e.submit) {
            BaseEventData data;
            b->OnSubmit(data);
        } else {
            PointerEventData data;
            b->OnPointerClick(data);
        }
    }
    Object::DestroyImmediate(go);
    return clicks;
}

TEST_F(UButtonTest, EventsWithinTheCoolDownAreDropped) {
    struct Case {
        const char* name;
        float cd;
        std::vector<Event> events;
        std::vector<double> clicks;
    };
    const std::vector<Case> cases = {
        {"the first press passes at once", 0.5f, {{0}}, {0}},
        {"0.3 s apart: one click", 0.5f, {{0}, {0.3}}, {0}},
        {"exactly the cool-down apart: two", 0.5f, {{0}, {0.5}}, {0, 0.5}},
        {"a dropped press keeps the stamp", 0.5f, {{0}, {0.4}, {0.6}}, {0, 0.6}},
        {"presses and submits share the stamp", 0.5f, {{0}, {0.25, true}, {0.5, true}, {0.75}}, {0, 0.5}},
        {"no cool-down", 0.0f, {{0}, {0}, {0}}, {0, 0, 0}},
        {"a long cool-down", 2.0f, {{0}, {1}, {1.5}, {2}}, {0, 2}},
    };
    // Start past the first seconds of the application: the first press passes there too.
    Player::Step(3);
    for (const Case& c : cases) EXPECT_EQ(Clicks(c.cd, c.events), c.clicks) << c.name;
}

TEST_F(UButtonTest, TheCoolDownIsRealTimeWhateverTheTimeScale) {
    // Game time runs at a tenth of real time: presses 0.5 s of real time apart both pass.
    EXPECT_EQ(Clicks(0.5f, {{0}, {0.5}}, 10), (std::vector<double>{0, 0.5}));
}

}  // namespace
}  // namespace gh
