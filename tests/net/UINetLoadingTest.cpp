/*
 * Drives the loading overlay from script calls and checks when it closes, by a reply, a time-out
 * or an explicit end. StartLoading registers the awaited ids with NetPacketCenter, Reply
 * dispatches a packet there, and Step advances the game time that the time-outs count. Window
 * events and the script receive function write to one journal, so comparing it whole proves the
 * order of opening, closing and delivery as well as the absence of extra events. The overlay in
 * use is shared static state, read through Now().
 */
#include "ui/UINetLoading.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "bind/LuaException.h"
#include "bind/LuaState.h"
#include "engine/scene/SceneObject.h"
#include "net/NetFixture.h"
#include "net/NetPacketCenter.h"
#include "net/NetTestUtil.h"
#include "ui/WindowMgr.h"

namespace gh::test {
namespace {

using Lines = std::vector<std::string>;
const char* kOpen = "OnUIOpen UINetLoading(Clone)";
const char* kClose = "OnUIClose UINetLoading(Clone)";

class UINetLoadingTest : public ScriptNetTest {
protected:
    void SetUp() override {
        ScriptNetTest::SetUp();
        StartGame("NetPacketCenter.RegistLuaReceiveFunc(function(cmd) note('recv ' .. cmd) end)");
        // Anything noted during start-up is dropped, so each test can compare the journal from its
        // first line.
        ClearJournal();
    }
    // Dispatch runs inside the call, so tests check the result right after it without a Step. The
    // body is an empty vector, not null.
    static void Reply(int32_t cmd) { NetPacketCenter::MessageDispatch(PacketInfo(cmd, 0, Shared(""), 0)); }
    static UINetLoading* Now() { return UINetLoading::m_loadingNow.Get(); }
};

TEST_F(UINetLoadingTest, TheFirstAwaitedReplyClosesItAndStillReachesTheScripts) {
    Run("UINetLoading.StartLoading(10, 1001, 1002)");
    UINetLoading* overlay = Now();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->UIType, UIType::LoadingUI);
    EXPECT_EQ(overlay->m_timeOut, 10);
    Reply(999);
    EXPECT_EQ(Now(), overlay);
    Reply(1002);
    EXPECT_EQ(Now(), nullptr);
    EXPECT_EQ(WindowMgr::Instance()->GetUIByName("UINetLoading"), nullptr);
    // Every awaited id was let go, not only the one that came.
    EXPECT_FALSE(NetPacketCenter::GetPacketRegister(1001));
    EXPECT_FALSE(NetPacketCenter::GetPacketRegister(1002));
    Reply(1001);
    // The close stands before "recv 1002": the awaited id is handled before the script receive
    // function hears the same packet.
    EXPECT_EQ(Journal(), (Lines{kOpen, "recv 999", kClose, "recv 1002", "recv 1001"}));
}

TEST_F(UINetLoadingTest, ItClosesAfterItsTimeOutOfGameTime) {
    Run("UINetLoading.StartLoading(10, 1001)");
    // 19 steps make 9.5 s, still inside the 10 s wait; the two steps below bring it to 10.5 s.
    Step(19, 0.5);
    EXPECT_NE(Now(), nullptr);
    Step(2, 0.5);
    EXPECT_EQ(Now(), nullptr);
    Reply(1001);  // no longer awaited: only the receive function
    EXPECT_EQ(Journal(), (Lines{kOpen, kClose, "recv 1001"}));
}

TEST_F(UINetLoadingTest, StartingAgainReusesTheOverlayWithTheNewWait) {
    Run("UINetLoading.StartLoading(10, 1001)");
    UINetLoading* first = Now();
    Step(8, 0.5);  // 4 s into the first wait
    Run("UINetLoading.StartLoading(5, 2001)");
    EXPECT_EQ(Now(), first);
    // The second start replaced the awaited ids, so 1001 now reaches the scripts without closing
    // anything.
    Reply(1001);
    EXPECT_EQ(Now(), first);
    Step(9, 0.5);  // 8.5 s after the first call, 4.5 s after the second
    EXPECT_EQ(Now(), first);
    // Now 5.5 s after the second start but 9.5 s after the first: the old 10 s wait could not have
    // closed it.
    Step(2, 0.5);
    EXPECT_EQ(Now(), nullptr);
    EXPECT_EQ(Journal(), (Lines{kOpen, "recv 1001", kClose}));
}

TEST_F(UINetLoadingTest, TheScriptFormsOfStartLoading) {
    struct Case {
        const char* call;
        float timeOut;
        std::vector<int32_t> ids;  // awaited
        bool closesBy0;
    };
    const Case cases[] = {
        {"UINetLoading.StartLoading()", 0, {0}, true},
        {"UINetLoading.StartLoading(1001)", 1001, {}, false},  // the first number is the time-out
        {"UINetLoading.StartLoading(0)", 0, {}, false},
        {"UINetLoading.StartLoading(-1)", -1, {}, false},
        {"UINetLoading.StartLoading(3, 7, 7)", 3, {7, 7}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run(c.call);
        UINetLoading* overlay = Now();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->m_timeOut, c.timeOut);
        // The list may be null when no ids were given; it is compared as empty.
        std::vector<int32_t> ids =
            overlay->m_protoListenTo ? *overlay->m_protoListenTo : std::vector<int32_t>{};
        EXPECT_EQ(ids, c.ids);
        // Id 0 closes the overlay in the first row alone, where a call without arguments awaits 0.
        Reply(0);
        EXPECT_EQ(Now() == nullptr, c.closesBy0);
        if (c.timeOut <= 0) {
            Step(40, 0.5);  // no time-out
            EXPECT_EQ(Now() == nullptr, c.closesBy0);
        }
        // Leaves no overlay for the next row, which would otherwise reuse this one. After the
        // first row it is already closed.
        Run("UINetLoading.EndLoading()");
        EXPECT_EQ(Now(), nullptr);
    }
    Run("UINetLoading.EndLoading()");  // none in use: nothing
}

TEST_F(UINetLoadingTest, AnIdListedTwiceClosesItOnce) {
    Run("UINetLoading.StartLoading(10, 7, 7)");
    Reply(7);
    EXPECT_EQ(Journal(), (Lines{kOpen, kClose, "recv 7"}));
    EXPECT_FALSE(NetPacketCenter::GetPacketRegister(7));
}

TEST_F(UINetLoadingTest, TheSpinnerShowsOnlyAfterHalfASecond) {
    Run("UINetLoading.StartLoading(10, 1)");
    SceneObject* spinner = Now()->m_loadingAnim.Get();
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->GetName(), "LoadingPanel");
    EXPECT_FALSE(spinner->activeSelf());
    // 0.4 s in total, then 0.6 s after the next steps, on either side of the half second.
    Step(4, 0.1);
    EXPECT_FALSE(spinner->activeSelf());
    Step(2, 0.1);
    EXPECT_TRUE(spinner->activeSelf());
    // Reused: the spinner keeps its state.
    Run("UINetLoading.StartLoading(10, 2)");
    EXPECT_TRUE(spinner->activeSelf());

    // Ending first makes the next start build a new overlay, whose spinner is hidden again and
    // whose delay starts over.
    Run("UINetLoading.EndLoading()");
    Run("UINetLoading.StartLoading(10, 1)");
    // Held as a Ref because the reply destroys the overlay with its spinner: the Ref then tests
    // false, where a raw pointer would dangle.
    Ref<SceneObject> second = Now()->m_loadingAnim;
    Step(2, 0.1);
    Reply(1);  // within 0.5 s
    EXPECT_FALSE(second);
}

TEST_F(UINetLoadingTest, AMissingOrWrongTemplateFailsBeforeAnythingIsRegistered) {
    struct Case {
        const char* name;
        const char* root;  // nullptr: no template
    };
    for (const Case& c :
         {Case{"missing", nullptr},
          Case{"plain view", R"({"name": "UINetLoading", "components": [{"type": "UIViewBehaviour"}]})"}}) {
        SCOPED_TRACE(c.name);
        // The first case runs with no template at all; the second writes one that has a view
        // component but no UINetLoading.
        std::filesystem::remove(dir.path() / "app/Resources/ui/uinetloading.json");
        if (c.root) Template("UI/UINetLoading", c.root);
        EXPECT_THROW(Run("UINetLoading.StartLoading(10, 55)"), LuaException);
        // A registration left behind by the failed start would have no overlay to release it.
        EXPECT_FALSE(NetPacketCenter::GetPacketRegister(55));
        EXPECT_EQ(Now(), nullptr);
    }
}

TEST_F(UINetLoadingTest, OnTheLoadingLayerCloseAllSparesIt) {
    Run("UINetLoading.StartLoading(10, 1)");
    UINetLoading* spared = Now();
    WindowMgr::Instance()->CloseAll(true);
    Step(1, 0.1);
    EXPECT_EQ(Now(), spared);
}

TEST_F(UINetLoadingTest, AnOverlayTakenAwayByCloseAllIsReplacedByTheNextStart) {
    // Replaces the template with one that sets UIType to 1, so that CloseAll takes this overlay,
    // unlike the LoadingUI one in the test above.
    Template("UI/UINetLoading", R"({"name": "UINetLoading",
        "components": [{"type": "UINetLoading", "fields": {"UIType": 1}}], "children": [{"name": "LoadingPanel"}]})");
    Run("UINetLoading.StartLoading(10, 1)");
    WindowMgr::Instance()->CloseAll();
    Step(1, 0.1);
    EXPECT_EQ(Now(), nullptr);
    Run("UINetLoading.EndLoading()");  // nothing in use
    // Being closed from outside also releases the awaited id, so the reply below is heard by the
    // scripts alone.
    EXPECT_FALSE(NetPacketCenter::GetPacketRegister(1));
    Reply(1);
    Run("UINetLoading.StartLoading(10, 2)");
    EXPECT_NE(Now(), nullptr);
    // A single close is noted: EndLoading found nothing to close, and the last start opened a
    // second overlay.
    EXPECT_EQ(Journal(), (Lines{kOpen, kClose, "recv 1", kOpen}));
}

}  // namespace
}  // namespace gh::test
