/*
 * Exercises an image that swaps its sprite by state name. At creation the component turns its list
 * of states into a lookup and takes the first name as current; TriggerState and GetSprite then
 * work from that lookup, not from the list. The states must therefore be in place before creation,
 * so the tests fill in a prototype and instantiate it. An unknown name is ignored by TriggerState
 * but raises from GetSprite.
 */
#include "widgets/StateImage.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "WidgetsIIFixture.h"
#include "engine/render/Texture2D.h"

namespace gh {
namespace {

class StateImageTest : public test::WidgetsIITest {
protected:
    Sprite* MakeSprite(float w, float h) {
        auto* tex = new Texture2D(64, 64);
        return Sprite::Create(tex, {0, 0, w, h});
    }
    // A state image made the way a template makes one: the states are there before it is created (a
    // copy of an object whose states were filled in after its own creation).
    StateImage* Make(const std::vector<StateImage::State>& states, const std::string& curState = "") {
        SceneObject* proto = Rect("Proto", nullptr, {10, 10});
        proto->AddComponent<Image>();
        auto* si = proto->AddComponent<StateImage>();
        si->states = states;
        si->curState = curState;
        SceneObject* go = SceneObject::Instantiate(proto, main->transform());
        Object::DestroyImmediate(proto);
        // Adding the component to the prototype with an empty list logs an error; clearing here
        // leaves the test a log without it.
        log.Clear();
        return go->GetComponent<StateImage>();
    }
    static Sprite* Shown(StateImage* si) { return si->GetComponent<Image>()->sprite(); }
};

TEST_F(StateImageTest, TriggerStateSwitchesToKnownStatesOnly) {
    Sprite* on = MakeSprite(32, 16);
    Sprite* off = MakeSprite(8, 8);
    StateImage* si = Make({{"on", on}, {"off", off}}, "template");
    EXPECT_EQ(si->curState, "on") << "creation names the first state";
    EXPECT_EQ(Shown(si), nullptr) << "the sprite waits for a trigger";

    // Without the second argument the rect keeps its 10 x 10; with true, further down, it takes
    // the sprite's 32 x 16.
    si->TriggerState("off");
    EXPECT_EQ(si->curState, "off");
    EXPECT_EQ(Shown(si), off);
    EXPECT_EQ(si->gameObject()->rectTransform()->sizeDelta(), Vector2(10, 10));

    si->TriggerState("missing", true);
    EXPECT_EQ(si->curState, "off") << "an unknown state changes nothing";
    EXPECT_EQ(Shown(si), off);

    si->TriggerState("on", true);
    EXPECT_EQ(Shown(si), on);
    EXPECT_EQ(si->gameObject()->rectTransform()->sizeDelta(), Vector2(32, 16)) << "the sprite's native size";

    EXPECT_EQ(si->GetSprite(std::nullopt), on) << "none: the current state";
    EXPECT_EQ(si->GetSprite("off"), off);
    try {
        si->GetSprite("missing");
        ADD_FAILURE() << "an unknown name must raise";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "StateImage.GetSprite: 'Proto(Clone)' has no state 'missing'");
    }

    // The map is built once: later changes to the list are not seen.
    si->states.push_back({"late", off});
    si->TriggerState("late");
    EXPECT_EQ(si->curState, "on");
}

TEST_F(StateImageTest, ARepeatedNameIsAnErrorAndTheStatesBeforeItStayUsable) {
    Sprite* a = MakeSprite(4, 4);
    Sprite* b = MakeSprite(5, 5);
    SceneObject* proto = Rect("Proto", nullptr, {10, 10});
    proto->AddComponent<Image>();
    auto* p = proto->AddComponent<StateImage>();
    EXPECT_TRUE(log.ContainsSubstring("StateImage: 'Proto' lists no states"));
    // The lookup takes a and b, stops at the second a and so does not reach c. The step that makes
    // the first state current is skipped too, which is why curState stays "template".
    p->states = {{"a", a}, {"b", b}, {"a", b}, {"c", b}};
    p->curState = "template";
    log.Clear();
    StateImage* si = SceneObject::Instantiate(proto)->GetComponent<StateImage>();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "StateImage: 'Proto(Clone)' lists the state 'a' twice"));
    EXPECT_EQ(si->curState, "template") << "the map ended at the repeated name";
    si->TriggerState("b");
    EXPECT_EQ(Shown(si), b);
    si->TriggerState("c");
    EXPECT_EQ(si->curState, "b") << "entries after the repeated one are not mapped";
}

}  // namespace
}  // namespace gh
