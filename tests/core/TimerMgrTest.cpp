/*
 * Runs TimerMgr in frames of 0.1 s and checks on which frame its one-shots, intervals and count
 * downs call back, so at normal time scale 1 s is 10 frames. One-shots and intervals are kept by
 * name in two separate sets, and a count down lives among the intervals, so HasInterval and
 * ClearInterval serve it too. Callbacks run inside Player::Step, apart from the first call of a
 * count down, and may set, reset or clear timers of the manager running them. The last test covers
 * the server clock, which follows real time.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/TimerMgr.h"
#include "core/TimerPoolRegistration.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/object/Object.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

class TimerMgrTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Registered before the manager is first asked for, since it lives on a scene object as a
        // component.
        RegisterTimerPoolComponents();
        mgr = TimerMgr::Instance();
    }
    // Frames of 0.1 s until `done` holds or `limit` frames ran; the number of frames run.
    template <class F>
    int RunUntil(F done, int limit = 200) {
        int n = 0;
        // The condition is checked first, so one that already holds gives 0; running out returns
        // the limit.
        while (!done() && n < limit) {
            Player::Step(0.1);
            ++n;
        }
        return n;
    }
    TimerMgr* mgr = nullptr;
};

TEST_F(TimerMgrTest, ReplacedOneShotRunsOnlyTheNewCallbackWhenItsTimeIsFirstReached) {
    std::vector<std::string> calls;
    double firedAt = -1;
    int64_t firedFrame = -1;
    bool seenInside = true;
    mgr->SetTimer("a", 1, [&] { calls.push_back("f"); });
    mgr->SetTimer("a", 2, [&] {
        calls.push_back("g");
        firedAt = Time::TimeAsDouble();
        firedFrame = Time::frameCount();
        // A one-shot leaves the registry before its callback runs; if it left afterwards, it would
        // take the timer set again here under the same name with it.
        seenInside = mgr->HasTimer("a");
        mgr->SetTimer("a", 0.5f, [&] { calls.push_back("again"); });
    });
    EXPECT_EQ(mgr->TimerCount(), 1u);
    // 1.9 s passes the due time of the first timer, so an empty list shows that it was replaced
    // and not merely joined by the second.
    Frames(19);
    EXPECT_TRUE(calls.empty());
    Frames(1);
    ASSERT_EQ(calls, std::vector<std::string>{"g"});
    EXPECT_EQ(firedFrame, 19);  // the 20th frame: elapsed time 2.0
    EXPECT_NEAR(firedAt, 2.0, 1e-6);
    EXPECT_FALSE(seenInside);
    EXPECT_TRUE(mgr->HasTimer("a"));  // set again by its own callback
    Frames(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"g", "again"}));
    EXPECT_FALSE(mgr->HasTimer("a"));
}

TEST_F(TimerMgrTest, ResetTimerRestartsAFullPeriodFromTheReset) {
    struct Case {
        const char* what;
        float seconds;  // given to ResetTimer
        bool newCallback;
        int framesAfterReset;  // frames of 0.1 s until it fires
    };
    // A period of zero or below keeps the one already set, 1 s or 10 frames; 0.3 s replaces it and
    // gives 3.
    const Case cases[] = {
        {"same period", 0, false, 10},
        {"negative keeps the period", -1, false, 10},
        {"new period", 0.3f, false, 3},
        {"new callback", 0, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mgr->ClearTimers();
        std::string fired;
        mgr->SetTimer("a", 1, [&] { fired = "old"; });
        // Half the period is used up, so 10 further frames prove a restart; a reset that kept the
        // old due time would fire after 5.
        Frames(5);
        if (c.newCallback)
            mgr->ResetTimer("a", c.seconds, [&] { fired = "new"; });
        else
            mgr->ResetTimer("a", c.seconds);
        int n = RunUntil([&] { return !fired.empty(); });
        EXPECT_EQ(n, c.framesAfterReset);
        EXPECT_EQ(fired, c.newCallback ? "new" : "old");
        EXPECT_FALSE(mgr->HasTimer("a"));
    }
}

TEST_F(TimerMgrTest, MisuseIsLoggedWithItsFixedTextAndChangesNothing) {
    int ticks = 0;
    mgr->SetInterval("i", 1, [&] { ++ticks; });
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string line;
    };
    // The texts, in Chinese, say that the name does not exist or is a duplicate, and end with the
    // name. Unlike SetTimer, SetInterval refuses a name in use instead of replacing it.
    const Case cases[] = {
        {"reset of a missing one-shot", [&] { mgr->ResetTimer("x"); }, "错误: ResetTimer 【不存在name】=x"},
        {"reset of a missing interval", [&] { mgr->ResetInterval("y", 2); },
         "错误: ResetInterval 【不存在 name】=y"},
        {"second interval of a live name", [&] { mgr->SetInterval("i", 0.1f, [&] { ticks += 100; }); },
         "错误: SetInterval 【重复name】=i"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        c.act();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.Lines()[0].text, c.line);
    }
    EXPECT_FALSE(mgr->HasTimer("x"));
    EXPECT_FALSE(mgr->HasInterval("y"));
    // In 1 s the live interval ticks once; the refused one, at 0.1 s, would have added 100 in
    // every frame.
    Frames(10);
    EXPECT_EQ(ticks, 1);  // the live interval kept its period and callback
}

TEST_F(TimerMgrTest, IntervalsRepeatAndMayClearOrResetThemselves) {
    std::vector<int64_t> frames;
    // Due at 0.3, 0.6 and 0.9 s, in the third, sixth and ninth frame; frameCount is 0 in the first
    // frame, so these read 2, 5 and 8.
    mgr->SetInterval("tick", 0.3f, [&] { frames.push_back(Time::frameCount()); });
    Frames(10);
    EXPECT_EQ(frames, (std::vector<int64_t>{2, 5, 8}));

    int once = 0;
    mgr->SetInterval("once", 0.5f, [&] {
        ++once;
        mgr->ClearInterval("once");
    });
    int resets = 0;
    mgr->SetInterval("slow", 0.2f, [&] {
        if (++resets == 1) mgr->ResetInterval("slow", 1);
    });
    // In 3 s the slow interval runs at 0.2, 1.2 and 2.2 s; the next would come at 3.2 s.
    Frames(30);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(mgr->HasInterval("once"));
    // 0.2 s, then the reset period of 1 s counted from inside the first call.
    EXPECT_EQ(resets, 3);

    mgr->ClearIntervals();
    EXPECT_EQ(mgr->IntervalCount(), 0u);
    size_t before = frames.size();
    Frames(10);
    EXPECT_EQ(frames.size(), before);
}

TEST_F(TimerMgrTest, ClearingEverythingFromInsideACallbackStopsTheRest) {
    int intervals = 0, timers = 0;
    mgr->SetInterval("a", 0.1f, [&] {
        ++intervals;
        // Interval b is due in this same frame, so clearing must also stop a routine whose turn is
        // still to come in it.
        mgr->ClearIntervals();
    });
    mgr->SetInterval("b", 0.1f, [&] { ++intervals; });
    mgr->SetTimer("t", 0.1f, [&] {
        ++timers;
        mgr->ClearTimers();
    });
    mgr->SetTimer("u", 0.5f, [&] { ++timers; });
    Frames(10);
    EXPECT_EQ(intervals, 1);  // "a" runs first: routines resume in the order they were started
    EXPECT_EQ(timers, 1);
    EXPECT_EQ(mgr->TimerCount() + mgr->IntervalCount(), 0u);
}

TEST_F(TimerMgrTest, ACountDownCallsBackWithTheRemainingCountAndEndsAtZeroOrBelow) {
    struct Case {
        const char* what;
        int times;
        int interval;  // 1 uses the short form
        std::vector<int> values;
        std::vector<int> framesOfCalls;  // frames of 0.1 s after the start; 0 is the call at once
    };
    // The value is reported at once, then lowered by the interval after as many seconds, until a
    // lowered value of zero or below was reported. From 5 by 2 this gives 5, 3, 1, -1 at 0, 2, 4
    // and 6 s. A start at 0 still steps to -1, as the first call does not end the run.
    const Case cases[] = {
        {"multiple of the interval", 3, 1, {3, 2, 1, 0}, {0, 10, 20, 30}},
        {"not a multiple", 5, 2, {5, 3, 1, -1}, {0, 20, 40, 60}},
        {"zero", 0, 1, {0, -1}, {0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> values, at;
        int frame = 0;
        auto record = [&](int32_t v) {
            values.push_back(v);
            at.push_back(frame);
        };
        if (c.interval == 1)
            mgr->SetCountDown("c", c.times, record);
        else
            mgr->SetCountDown("c", c.times, c.interval, record);
        EXPECT_TRUE(mgr->HasInterval("c"));
        for (; frame < 100 && mgr->HasInterval("c");) {
            // Raised before the step, so a callback records the number of the frame that runs it.
            ++frame;
            Player::Step(0.1);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(at, c.framesOfCalls);
        EXPECT_FALSE(mgr->HasInterval("c"));
        Frames(30);
        EXPECT_EQ(values.size(), c.values.size());
    }
}

TEST_F(TimerMgrTest, ACountDownWithIntervalZeroRepeatsItsValueEveryFrameUntilCleared) {
    std::vector<int> values;
    // Nothing is subtracted, so zero is not reached: one call at once and one in each of three
    // frames make four values of 2.
    mgr->SetCountDown("c", 2, 0, [&](int32_t v) { values.push_back(v); });
    Frames(3);
    mgr->ClearInterval("c");
    Frames(3);
    EXPECT_EQ(values, (std::vector<int>{2, 2, 2, 2}));
}

TEST_F(TimerMgrTest, ANewCountDownReplacesALiveOneOfItsName) {
    std::vector<int> a, b;
    mgr->SetCountDown("c", 3, [&](int32_t v) { a.push_back(v); });
    Frames(5);
    // A count down replaces one of the same name without a log line, where SetInterval would
    // refuse. At 0.5 s the first had not yet reached its second value, due at 1 s.
    mgr->SetCountDown("c", 1, [&](int32_t v) { b.push_back(v); });
    Frames(40);
    EXPECT_EQ(a, std::vector<int>{3});
    EXPECT_EQ(b, (std::vector<int>{1, 0}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TimerMgrTest, AnAbsentNameIsRefusedBeforeAnythingStartsAndTheEmptyTextIsAName) {
    int calls = 0;
    auto f = [&] { ++calls; };
    EXPECT_THROW(mgr->SetTimer(std::nullopt, 1, f), std::invalid_argument);
    EXPECT_THROW(mgr->SetInterval(std::nullopt, 1, f), std::invalid_argument);
    // Even the immediate first call must not happen, so the name is checked ahead of the callback
    // and of starting a routine.
    EXPECT_THROW(mgr->SetCountDown(std::nullopt, 3, [&](int32_t) { ++calls; }), std::invalid_argument);
    EXPECT_EQ(mgr->TimerCount() + mgr->IntervalCount(), 0u);
    EXPECT_EQ(mgr->RoutineCount(), 0u);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(mgr->HasTimer(std::nullopt));
    mgr->ClearTimer(std::nullopt);
    mgr->ClearInterval(std::nullopt);

    mgr->SetTimer("", 0.2f, f);
    mgr->SetInterval("", 0.2f, f);
    EXPECT_TRUE(mgr->HasTimer(""));
    Frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(mgr->HasTimer(""));  // a fired one-shot is gone, whatever its name
    mgr->ClearInterval("");
    EXPECT_FALSE(mgr->HasInterval(""));
    Frames(5);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimerMgrTest, AnAbsentCallbackIsSkippedWhenDue) {
    mgr->SetTimer("t", 0.1f, nullptr);
    mgr->SetInterval("i", 0.1f, nullptr);
    Frames(3);
    EXPECT_FALSE(mgr->HasTimer("t"));
    EXPECT_TRUE(mgr->HasInterval("i"));
    int late = 0;
    // Zero keeps the period of 0.1 s, so the new callback is due in the next frame.
    mgr->ResetInterval("i", 0, [&] { ++late; });  // a callback given later is used
    Frames(1);
    EXPECT_EQ(late, 1);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TimerMgrTest, OneShotsAndIntervalsOfOneNameAreIndependent) {
    int timer = 0, interval = 0;
    mgr->SetTimer("x", 0.2f, [&] { ++timer; });
    mgr->SetInterval("x", 0.2f, [&] { ++interval; });
    mgr->ClearTimer("x");
    Frames(4);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(interval, 2);
    EXPECT_TRUE(mgr->HasInterval("x"));
}

TEST_F(TimerMgrTest, UnnamedTimersGetDistinctGeneratedNames) {
    int a = 0, b = 0, i = 0;
    mgr->SetTimer(0.2f, [&] { ++a; });
    mgr->SetTimer(0.2f, [&] { ++b; });
    mgr->SetInterval(0.2f, [&] { ++i; });
    mgr->SetInterval(0.2f, [&] { ++i; });
    // If two generated names were equal, the second one-shot would replace the first and the
    // second interval would be refused with a log line.
    EXPECT_EQ(mgr->TimerCount(), 2u);
    EXPECT_EQ(mgr->IntervalCount(), 2u);
    Frames(2);
    EXPECT_EQ(a + b, 2);
    EXPECT_EQ(mgr->TimerCount(), 0u);
    EXPECT_EQ(i, 2);
    mgr->ClearIntervals();
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TimerMgrTest, AThrowingCallbackEndsItsRoutineOnly) {
    int other = 0, throws = 0;
    mgr->SetTimer("t", 0.1f, [&] {
        ++throws;
        throw std::runtime_error("timer boom");
    });
    mgr->SetInterval("i", 0.1f, [&] {
        ++throws;
        throw std::runtime_error("interval boom");
    });
    mgr->SetInterval("ok", 0.1f, [&] { ++other; });
    Frames(5);
    EXPECT_EQ(throws, 2);
    EXPECT_EQ(other, 5);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "timer boom"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "interval boom"));
    // Taken out before its callback ran, so the throw cannot leave it registered; an interval is
    // not taken out by being called.
    EXPECT_FALSE(mgr->HasTimer("t"));
    EXPECT_TRUE(mgr->HasInterval("i"));  // registered, its routine ended
}

TEST_F(TimerMgrTest, ScaledTimeDrivesTheTimers) {
    int calls = 0;
    mgr->SetTimer("t", 0.5f, [&] { ++calls; });
    // At scale 0 no scaled time passes. At 0.5 each frame adds 0.05 s, so the 0.5 s are reached on
    // the tenth frame, not the ninth.
    Time::SetTimeScale(0);
    Frames(20);
    EXPECT_EQ(calls, 0);
    Time::SetTimeScale(0.5f);
    Frames(9);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerMgrTest, DestroyingTheManagerStopsEveryTimerAndTheNextAccessStartsFresh) {
    int calls = 0;
    mgr->SetTimer("t", 0.5f, [&] { ++calls; });
    mgr->SetInterval("i", 0.1f, [&] { ++calls; });
    mgr->SetServerTimer(500);
    uint64_t oldId = mgr->GetInstanceID();
    // Destroying the scene object takes the manager with it, so the old pointer must not be used
    // below; its id was saved for that reason.
    Object::DestroyImmediate(mgr->gameObject());
    Frames(10);
    EXPECT_EQ(calls, 0);
    TimerMgr* fresh = TimerMgr::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetInstanceID(), oldId);
    EXPECT_EQ(fresh->gameObject()->GetName(), "TimerMgr");
    EXPECT_FALSE(fresh->HasTimer("t"));
    EXPECT_FALSE(fresh->HasInterval("i"));
    EXPECT_EQ(fresh->mServerTimer, 0);
}

TEST_F(TimerMgrTest, TheServerClockAddsWholeSecondsOfRealTime) {
    Time::SetTimeScale(0.25f);  // real time is not scaled
    // The second argument is the real time of the frame, counted apart from the scaled 0.1 s; 3.7
    // s is cut to 3.
    Player::Step(0.1, 3.7);
    EXPECT_EQ(mgr->ServerTimer(), 3);  // before any server time: seconds since start-up
    mgr->SetServerTimer(1000);
    EXPECT_FLOAT_EQ(mgr->validStartGameTime, 3.7f);
    // Real time moves 2.9 s on from the 3.7 s noted by SetServerTimer. The difference is cut to 2,
    // giving 1002; cutting 6.6 and 3.7 first would give 3.
    for (int i = 0; i < 29; ++i) Player::Step(0.1, 0.1);
    EXPECT_EQ(mgr->ServerTimer(), 1002);

    mgr->SetServerTimer(std::numeric_limits<int32_t>::max() - 1);
    // 5 more seconds would pass the largest 32-bit value, so the clock stays at that limit instead
    // of wrapping to a negative number.
    Player::Step(0.1, 5);
    EXPECT_EQ(mgr->ServerTimer(), std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace gh::test
