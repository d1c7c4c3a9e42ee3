/*
 * Tests the scrolling banner: texts passed to the static AddMsg wait in a queue, and a single
 * banner window scrolls them in turn and hides once the queue is empty. Each test starts from a
 * scene with a UI root and a running game, adds texts, steps frames of a chosen length and reads
 * the result through Look or Watch. Speed, loop count, queue and banner are reached through static
 * functions, so settings would carry over from test to test if TearDown did not put them back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "engine/content/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "ui/UIWorldBannerMsg.h"
#include "ui/ViewFixture.h"
#include "ui/WindowMgr.h"

namespace gh {
namespace {

using ::testing::HasSubstr;

// A banner template whose text has a font size of 20: each character is 10 units wide.
std::string BannerTemplate(const std::string& type = "UIWorldBannerMsg",
                           const std::string& textName = "Txt_Msg") {
    // Each parameter can break one thing the banner needs: another type leaves the root without a
    // UIWorldBannerMsg component, another textName leaves the path MainPanel/Mask/Txt_Msg without
    // a match. The y of 12 is there to show that scrolling changes x alone.
    return R"({"name": "UIWorldBannerMsg", "layer": 5, "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1]},
               "components": [{"type": ")" +
           type + R"("}],
               "children": [{"name": "MainPanel", "children": [{"name": "Mask", "children": [
                 {"name": ")" +
           textName + R"(", "rect": {"anchoredPosition": [0, 12]},
                  "components": [{"type": "Text", "fields": {"fontSize": 20, "horizontalOverflow": 1}}]}]}]}]})";
}

// n characters: n x 10 units wide.
std::string Wide(int n, char c = 'x') {
    // n must not be negative: the cast would turn it into a huge length.
    return std::string(static_cast<size_t>(n), c);
}

// What the banner showed in one frame.
struct Seen {
    // A missing banner also reads as false, so hidden and gone look the same here.
    bool active;
    std::string text;
    float x;
};

class UIWorldBannerMsgTest : public test::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // The UI root comes before the game start, so the canvas is there when the window manager
        // looks for it.
        Template("UI/UIWorldBannerMsg", BannerTemplate());
        BuildUIRoot();
        StartGame();
    }
    void TearDown() override {
        // The first test relies on one pass and 80 units per second without setting them, so these
        // values have to be restored after every test.
        UIWorldBannerMsg::SetBannerMsgLoop(1);
        UIWorldBannerMsg::SetBannerSpeed(80, 0);
        ViewTest::TearDown();
    }
    // Swaps the template in the middle of a test. Loaded resources are dropped too, so that the
    // next window is built from the new text.
    void Retemplate(const std::string& tpl) {
        Template("UI/UIWorldBannerMsg", tpl);
        Resources::UnloadAll();
    }
    // Banner and text may both be null, for example after the window was closed; the result is
    // then inactive, empty and at x 0.
    static Seen Look() {
        UIWorldBannerMsg* b = UIWorldBannerMsg::BannerMsg();
        Text* t = UIWorldBannerMsg::TxtMsg();
        return {b && b->gameObject()->activeSelf(), t ? t->text() : "",
                t ? t->transform()->localPosition().x : 0};
    }
    // Steps `n` frames, recording each.
    std::vector<Seen> Watch(int n, double dt) {
        std::vector<Seen> out;
        for (int i = 0; i < n; ++i) {
            Frames(1, dt);
            // Recorded after the step, so entry i is the state after i + 1 frames and the state
            // before the first frame is not in the list.
            out.push_back(Look());
        }
        return out;
    }
    // How many passes began: the text jumped back to the start x.
    static int Passes(const std::vector<Seen>& seen, const std::string& text) {
        int n = 0;
        // The very low value means "not shown in the frame before", so the first frame with the
        // text counts as a start.
        float last = -1e9f;
        for (const Seen& s : seen) {
            // Within a pass x only falls, so a rise of more than 1 unit marks a new pass. For x
            // values 200, -50, -300, -550, 450, 200 the count is 2: the first entry and the jump
            // to 450.
            if (s.text == text && s.x > last + 1) ++n;
            last = s.text == text ? s.x : -1e9f;
        }
        return n;
    }
};

// The time of a pass is (width + 450) / speed, here (350 + 450) / 80 = 10 s, while the way from
// 450 to -800 is 1250 units. The text therefore moves at 125 units per second, not 80.
TEST_F(UIWorldBannerMsgTest, APassRunsFrom450ToMinusWidthPlus450AtTheSpeed) {
    // 350 units wide at 80 units per second: 1250 units in 10 s.
    UIWorldBannerMsg::AddMsg(Wide(35));
    // No frame has run yet: AddMsg itself opens the banner, places the text and starts the
    // routine.
    Seen at = Look();
    EXPECT_TRUE(at.active);
    EXPECT_FLOAT_EQ(at.x, UIWorldBannerMsg::kStartX);
    EXPECT_TRUE(UIWorldBannerMsg::IsScrolling());
    EXPECT_FLOAT_EQ(UIWorldBannerMsg::TxtMsg()->transform()->localPosition().y, 12) << "y is kept";
    Frames(10, 0.5);
    // Ten frames of 0.5 s are half the pass: 450 - 625 = -175.
    EXPECT_NEAR(Look().x, 450 - 1250 * 0.5f, 0.01f);
    Frames(10, 0.5);
    EXPECT_NEAR(Look().x, -800, 0.01f);
    EXPECT_TRUE(Look().active);
    // One frame after the pass the routine finds the queue empty.
    Frames(1, 0.5);
    EXPECT_FALSE(Look().active);
    EXPECT_FALSE(UIWorldBannerMsg::IsScrolling());
}

TEST_F(UIWorldBannerMsgTest, QueuedTextsScrollOneAfterAnotherOnOneBanner) {
    // 100 units + 450 at 1100 per second: half a second a pass.
    UIWorldBannerMsg::SetBannerSpeed(1100, 99);
    UIWorldBannerMsg::AddMsg(Wide(10, 'a'));
    UIWorldBannerMsg::AddMsg(Wide(10, 'b'));
    UIWorldBannerMsg::AddMsg(Wide(10, 'c'));
    UIWorldBannerMsg* banner = UIWorldBannerMsg::BannerMsg();
    EXPECT_EQ(WindowMgr::Instance()->OpenCount(), 1u);
    // The first text left the queue as soon as it was added, so only the other two wait.
    EXPECT_EQ(UIWorldBannerMsg::QueuedCount(), 2u);
    // 24 frames make 3 s, room for three passes of 0.5 s and the hiding afterwards.
    std::vector<Seen> seen = Watch(24, 0.125);
    std::vector<std::string> order;
    for (const Seen& s : seen)
        if (s.active && (order.empty() || order.back() != s.text)) order.push_back(s.text);
    EXPECT_EQ(order, (std::vector<std::string>{Wide(10, 'a'), Wide(10, 'b'), Wide(10, 'c')}));
    EXPECT_EQ(UIWorldBannerMsg::BannerMsg(), banner);
    // The last text reaches its far end at frame i; its pass (the wait that began with it) ends at
    // i + 1 at the latest, and the banner hides the frame after.
    size_t end = 0;
    // The far end is -(100 + 450) = -550. The first hit is taken, since the text may rest there
    // for more than one frame.
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i].text == Wide(10, 'c') && std::fabs(seen[i].x + 550) < 0.01f) {
            end = i;
            break;
        }
    // end is still 0 if the far end was not found; the second check keeps end + 2 a valid index.
    ASSERT_GT(end, 0u);
    ASSERT_LT(end + 2, seen.size());
    EXPECT_TRUE(seen[end].active);
    EXPECT_FALSE(seen[end + 2].active);
    EXPECT_FALSE(UIWorldBannerMsg::IsScrolling());
}

// "a" starts inside AddMsg while the loop count is still 1, so the later change to 2 does not
// touch it. "b" starts after the change and runs twice. 30 frames are 3.75 s, well over the three
// passes of 0.5 s.
TEST_F(UIWorldBannerMsgTest, TheLoopCountAndSpeedApplyFromTheNextText) {
    UIWorldBannerMsg::SetBannerSpeed(1100, 0);
    UIWorldBannerMsg::AddMsg(Wide(10, 'a'));
    UIWorldBannerMsg::SetBannerMsgLoop(2);
    UIWorldBannerMsg::AddMsg(Wide(10, 'b'));
    std::vector<Seen> seen = Watch(30, 0.125);
    EXPECT_EQ(Passes(seen, Wide(10, 'a')), 1);
    EXPECT_EQ(Passes(seen, Wide(10, 'b')), 2);
    EXPECT_FALSE(Look().active);
}

// Hiding does not close the window, so the second text reuses the same object and is visible
// before any frame runs.
TEST_F(UIWorldBannerMsgTest, AHiddenBannerShowsAgainAndScrollsAtOnce) {
    UIWorldBannerMsg::SetBannerSpeed(1100, 0);
    UIWorldBannerMsg::AddMsg("first");
    Watch(20, 0.125);
    UIWorldBannerMsg* banner = UIWorldBannerMsg::BannerMsg();
    ASSERT_FALSE(Look().active);
    ClearJournal();
    UIWorldBannerMsg::AddMsg("second");
    EXPECT_EQ(UIWorldBannerMsg::BannerMsg(), banner);
    EXPECT_TRUE(Look().active);
    EXPECT_EQ(Look().text, "second");
    EXPECT_TRUE(UIWorldBannerMsg::IsScrolling());
    EXPECT_TRUE(Journal().empty()) << "no second OnUIOpen";
}

// "a" is already on screen and no longer in the queue, so clearing drops only "b".
TEST_F(UIWorldBannerMsgTest, ClearMsgLetsTheCurrentTextFinish) {
    UIWorldBannerMsg::SetBannerSpeed(1100, 0);
    UIWorldBannerMsg::AddMsg("a");
    UIWorldBannerMsg::AddMsg("b");
    UIWorldBannerMsg::ClearMsg();
    EXPECT_EQ(UIWorldBannerMsg::QueuedCount(), 0u);
    std::vector<Seen> seen = Watch(12, 0.125);
    for (const Seen& s : seen) EXPECT_NE(s.text, "b");
    EXPECT_FALSE(seen.back().active);
}

TEST_F(UIWorldBannerMsgTest, NoPassesShowTheTextForOneFrame) {
    for (int loop : {0, -3}) {
        UIWorldBannerMsg::SetBannerMsgLoop(loop);
        UIWorldBannerMsg::AddMsg("still");
        Seen now = Look();
        EXPECT_TRUE(now.active);
        EXPECT_EQ(now.text, "still");
        Frames(1, 0.125);
        EXPECT_FALSE(Look().active) << loop;
        EXPECT_FALSE(UIWorldBannerMsg::IsScrolling());
    }
}

// In Lua 0/0 is NaN, for which every ordering comparison is false. A check written as "speed <= 0"
// would let it through, so the refusal has to cover it as well.
TEST_F(UIWorldBannerMsgTest, ASpeedOfZeroOrLessIsRefusedAndTheSpeedKept) {
    UIWorldBannerMsg::SetBannerSpeed(1100, 0);
    for (const char* speed : {"0", "-5", "0/0"}) {
        try {
            Run(std::string("UIWorldBannerMsg.SetBannerSpeed(") + speed + ", 1)");
            ADD_FAILURE() << speed << " was taken";
        } catch (const LuaException& e) {
            EXPECT_THAT(e.what(), HasSubstr("UIWorldBannerMsg.SetBannerSpeed: the speed must be above 0"))
                << speed;
        }
        EXPECT_EQ(UIWorldBannerMsg::BannerSpeed(), 1100) << speed;
    }
    // The next text still scrolls at the kept speed: 100 + 450 units in half a second.
    UIWorldBannerMsg::AddMsg(Wide(10));
    Frames(4, 0.125);
    EXPECT_NEAR(Look().x, -550, 0.01f);
}

// "dropped" is still queued when its banner is closed. The next AddMsg opens a fresh banner and
// must not bring the old text back.
TEST_F(UIWorldBannerMsgTest, ABannerGoneWhileScrollingIsReplacedWithANewQueue) {
    UIWorldBannerMsg::SetBannerSpeed(1100, 0);
    UIWorldBannerMsg::AddMsg("a");
    UIWorldBannerMsg::AddMsg("dropped");
    WindowMgr::Instance()->Close(UIWorldBannerMsg::BannerMsg()->GUID);
    Frames(1, 0.125);
    EXPECT_EQ(UIWorldBannerMsg::BannerMsg(), nullptr);
    EXPECT_FALSE(UIWorldBannerMsg::IsScrolling());

    UIWorldBannerMsg::AddMsg("c");
    ASSERT_NE(UIWorldBannerMsg::BannerMsg(), nullptr);
    EXPECT_TRUE(UIWorldBannerMsg::IsScrolling());
    std::vector<Seen> seen = Watch(12, 0.125);
    for (const Seen& s : seen) EXPECT_NE(s.text, "dropped");
    EXPECT_FALSE(seen.back().active);
}

// The banner still exists here, but its routine is gone. IsScrolling has to turn false, or AddMsg
// would merely queue "b" with nothing left to take it out.
TEST_F(UIWorldBannerMsgTest, ABannerHiddenByAScriptScrollsAgainWithTheNextText) {
    UIWorldBannerMsg::SetBannerSpeed(1100, 0);
    UIWorldBannerMsg::AddMsg("a");
    // Deactivating stops the banner's routine in the middle of its pass.
    UIWorldBannerMsg::BannerMsg()->gameObject()->SetActive(false);
    EXPECT_FALSE(UIWorldBannerMsg::IsScrolling());
    UIWorldBannerMsg::AddMsg("b");
    EXPECT_EQ(Look().text, "b");
    std::vector<Seen> seen = Watch(12, 0.125);
    EXPECT_EQ(Passes(seen, "b"), 1);
    EXPECT_FALSE(seen.back().active);
}

TEST_F(UIWorldBannerMsgTest, BadTemplatesFailAddMsgAndNothingIsRemembered) {
    struct Case {
        const char* name;
        std::string tpl;
        const char* error;
    };
    const Case cases[] = {
        {"not a banner", BannerTemplate("UIViewBehaviour"), "is not a UIWorldBannerMsg"},
        {"no text", BannerTemplate("UIWorldBannerMsg", "Other"), "MainPanel/Mask/Txt_Msg is missing"},
    };
    for (const Case& c : cases) {
        Retemplate(c.tpl);
        try {
            Run(R"(UIWorldBannerMsg.AddMsg("x"))");
            ADD_FAILURE() << c.name;
        } catch (const LuaException& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.error)) << c.name;
        }
        EXPECT_EQ(UIWorldBannerMsg::BannerMsg(), nullptr) << c.name;
        EXPECT_FALSE(UIWorldBannerMsg::IsScrolling()) << c.name;
        // Clears a window the failed call may have opened. CloseAll destroys at the end of the
        // frame, so one frame has to pass before the next case.
        WindowMgr::Instance()->CloseAll();
        Frames(1);
    }
}

// "a" has already left the queue, so this second routine finds nothing to scroll and hides the
// banner within Start, although the pass of "a" is not over.
TEST_F(UIWorldBannerMsgTest, ScriptsGetARoutineThatRunsOnlyOnceStarted) {
    UIWorldBannerMsg::SetBannerSpeed(1100, 0);
    UIWorldBannerMsg::AddMsg("a");
    Run(R"(
        routine = UIWorldBannerMsg.Scrolling()
        banner = ComponentSingletion_WindowMgr.Instance:GetUIByName("UIWorldBannerMsg"))");
    EXPECT_TRUE(Look().active) << "not started yet";
    // Started while the queue is empty, it hides the banner and ends; it starts only once.
    Run(R"(
        note(tostring(routine:Start(banner) ~= nil))
        note(tostring(routine:Start(banner))))");
    EXPECT_FALSE(Look().active);
    std::vector<std::string> journal = Journal();
    // The journal also holds the banner's OnUIOpen line, so only the last two notes are compared.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[journal.size() - 2], "true");
    EXPECT_EQ(journal.back(), "nil");
}

}  // namespace
}  // namespace gh
