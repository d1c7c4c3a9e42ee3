/*
 * Checks when a routine goes on after each kind of wait and what ends it early. A test starts a
 * small coroutine on the Host component from SetUp, steps frames of known length and reads what
 * the coroutine wrote through a pointer: a frame number, a time, a counter or a digit trace.
 * StartRoutine runs the coroutine at once up to its first wait, so some counts are already 1
 * before a frame is stepped. The frame count is 0 during the first frame, so expected frame
 * numbers are one less than the frames stepped.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/loop/Player.h"
#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/object/ObjectRegistry.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

class Host : public Behaviour {
    GH_OBJECT(Host, Behaviour)
};

class RoutineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = SceneObject::Create("host")->AddComponent<Host>();
    }
    Host* host = nullptr;
};

Routine WaitThenMark(std::shared_ptr<YieldInstruction> wait, int64_t* resumedFrame, double* resumedTime) {
    co_await wait;
    *resumedFrame = Time::frameCount();
    *resumedTime = Time::TimeAsDouble();
}

TEST_F(RoutineTest, ScaledSecondsResumeInTheFrameWhereTimeFirstReachesTheWait) {
    int64_t frame = -1;
    double at = -1;
    // Eighths of a second are exact in binary, so no rounding blurs the frame. The wait starts at
    // 0.125 and ends at 0.625: frames 1 to 3 reach 0.25, 0.375 and 0.5, and frame 4 gets there.
    Frames(1, 0.125);  // time 0.125
    host->StartRoutine(WaitThenMark(std::make_shared<WaitForSeconds>(0.5f), &frame, &at));
    Frames(3, 0.125);
    EXPECT_EQ(frame, -1);
    Frames(1, 0.125);
    EXPECT_EQ(frame, 4);
    EXPECT_DOUBLE_EQ(at, 0.625);
}

TEST_F(RoutineTest, ScaledWaitsNeverResumeWhileTimeScaleIsZeroButRealtimeWaitsDo) {
    int64_t scaledFrame = -1, realFrame = -1;
    double t1, t2;
    host->StartRoutine(WaitThenMark(std::make_shared<WaitForSeconds>(0.2f), &scaledFrame, &t1));
    host->StartRoutine(WaitThenMark(std::make_shared<WaitForSecondsRealtime>(0.2f), &realFrame, &t2));
    // Unscaled time goes on: frame 1 brings it to 0.2 s. Scaled time stands still through frames 0
    // to 9, then needs frames 10 and 11 for its own 0.2 s.
    Time::SetTimeScale(0);
    Frames(10, 0.1);
    EXPECT_EQ(scaledFrame, -1);
    EXPECT_EQ(realFrame, 1);
    Time::SetTimeScale(1);
    Frames(2, 0.1);
    EXPECT_EQ(scaledFrame, 11);
}

TEST_F(RoutineTest, TwoRoutinesAwaitingOneSharedWaitBothResume) {
    // Neither routine may use up the shared object; both are due at 0.5 s, in the fifth frame,
    // number 4.
    auto shared = std::make_shared<WaitForSeconds>(0.5f);
    int64_t a = -1, b = -1;
    double ta, tb;
    host->StartRoutine(WaitThenMark(shared, &a, &ta));
    host->StartRoutine(WaitThenMark(shared, &b, &tb));
    Frames(6, 0.1);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 4);
}

// Never ends by itself, so it counts how often it was resumed, plus one for the start.
Routine Counter(int* steps) {
    for (;;) {
        ++*steps;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndNextFrameResumesOncePerFrame) {
    int steps = 0;
    RoutineHandle h = host->StartRoutine(Counter(&steps));
    EXPECT_EQ(steps, 1);
    Frames(3);
    EXPECT_EQ(steps, 4);
    h.Stop();
    Frames(2);
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(h.IsRunning());
}

Routine StopsItself(RoutineHandle* self, int* steps) {
    ++*steps;
    co_await NextFrame{};
    ++*steps;
    self->Stop();
    ++*steps;  // runs: a routine stopping itself finishes its current step
    co_await NextFrame{};
    ++*steps;  // never
}

TEST_F(RoutineTest, RoutineThatStopsItselfIsNeverResumed) {
    int steps = 0;
    RoutineHandle h;
    // The handle is assigned after the first step has run; the routine uses it only after its
    // first wait, when h is set.
    h = host->StartRoutine(StopsItself(&h, &steps));
    Frames(4);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(host->RoutineCount(), 0u);
}

// Appends a digit per stage, so the final number shows the order: 1, then 12, then 123.
Routine Child(int* log) {
    *log = *log * 10 + 1;
    co_await NextFrame{};
    *log = *log * 10 + 2;
}

Routine Parent(int* log) {
    co_await Child(log);
    *log = *log * 10 + 3;
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    int trace = 0;
    host->StartRoutine(Parent(&trace));
    EXPECT_EQ(trace, 1);
    Frames(1);
    EXPECT_EQ(trace, 123);
}

struct Flag : AsyncOperation {
    bool done = false;
    bool IsDone() const override { return done; }
};

Routine AwaitOp(std::shared_ptr<Flag> op, bool* resumed) {
    co_await std::shared_ptr<AsyncOperation>(op);
    *resumed = true;
}

TEST_F(RoutineTest, AsyncOperationResumesWhenDone) {
    auto op = std::make_shared<Flag>();
    bool resumed = false;
    host->StartRoutine(AwaitOp(op, &resumed));
    Frames(3);
    EXPECT_FALSE(resumed);
    op->done = true;
    Frames(1);
    EXPECT_TRUE(resumed);
}

class Destroyer : public Behaviour {
    GH_OBJECT(Destroyer, Behaviour)
public:
    std::vector<std::string>* journal = nullptr;
    // Destroy from within Update is deferred: the object lives until step 9 of the frame, where
    // OnDestroy writes to the journal.
    void Update() override { Object::Destroy(gameObject()); }
    void OnDestroy() override { journal->push_back("destroyed"); }
};

Routine EndOfFrameMark(std::vector<std::string>* journal) {
    co_await WaitForEndOfFrame();
    journal->push_back("end of frame");
}

TEST_F(RoutineTest, EndOfFrameWaitsRunAfterDeferredDestroys) {
    std::vector<std::string> journal;
    auto* d = SceneObject::Create("d")->AddComponent<Destroyer>();
    d->journal = &journal;
    Frames(1);  // Destroyer starts; its first Update queues the destroy
    EXPECT_EQ(journal, (std::vector<std::string>{"destroyed"}));
    journal.clear();
    auto* d2 = SceneObject::Create("d2")->AddComponent<Destroyer>();
    d2->journal = &journal;
    Frames(1);  // d2 starts next frame
    journal.clear();
    auto* d3 = SceneObject::Create("d3")->AddComponent<Destroyer>();
    d3->journal = &journal;
    Player::Step(0);  // d3 starts and queues its destroy
    journal.clear();
    auto* d4 = SceneObject::Create("d4")->AddComponent<Destroyer>();
    d4->journal = &journal;
    d4->SetEnabled(true);
    // Started before the frame, so the wait and the destroy of d4 both fall in it and their order
    // can be compared.
    host->StartRoutine(EndOfFrameMark(&journal));
    Player::Step(0.1);  // d4 starts, updates, is destroyed at step 9; the wait ends at step 10
    EXPECT_EQ(journal, (std::vector<std::string>{"destroyed", "end of frame"}));
}

Routine FixedSteps(int* count) {
    for (;;) {
        co_await WaitForFixedUpdate();
        ++*count;
    }
}

TEST_F(RoutineTest, FixedStepWaitsResumeOncePerFixedStep) {
    int count = 0;
    host->StartRoutine(FixedSteps(&count));
    Frames(5, 0.1);  // 0.5 s = 25 fixed steps of 0.02 s
    EXPECT_EQ(count, 25);
}

TEST_F(RoutineTest, RoutineStartOnInactiveObjectIsRefusedWithAnErrorLine) {
    int steps = 0;
    host->gameObject()->SetActive(false);
    RoutineHandle h = host->StartRoutine(Counter(&steps));
    EXPECT_FALSE(h.IsValid());
    // Not even the part before the first wait has run.
    EXPECT_EQ(steps, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Routine not started: the object 'host' is inactive"));
}

TEST_F(RoutineTest, DeactivatingOrDestroyingStopsRoutinesButDisablingDoesNot) {
    int steps = 0;
    host->StartRoutine(Counter(&steps));
    host->SetEnabled(false);
    Frames(2);
    // 1 from the start and 2 from the frames: disabling the component did not stop it.
    EXPECT_EQ(steps, 3);
    host->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(steps, 3);
    host->gameObject()->SetActive(true);
    host->StartRoutine(Counter(&steps));
    Object::DestroyImmediate(host);
    Frames(2);
    // The fourth step is the new routine's start; destroying the host ends it before its first
    // frame.
    EXPECT_EQ(steps, 4);
}

Routine Throws() {
    // The wait puts the throw inside a frame rather than inside StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
}

TEST_F(RoutineTest, ExceptionInRoutineIsLoggedAndEndsIt) {
    RoutineHandle h = host->StartRoutine(Throws());
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "routine failed"));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, InvokeRunsWhileInactiveAndIsCancelledByDestroy) {
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0.25f);
    host->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(calls, 0);
    // 0.25 s is not reached in two frames of the default length but is in the third, inactive
    // object or not.
    Frames(1);
    EXPECT_EQ(calls, 1);
    host->gameObject()->SetActive(true);
    host->Invoke([&] { ++calls; }, 0.1f);
    EXPECT_TRUE(host->IsInvoking());
    Object::DestroyImmediate(host);
    Frames(3);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace gh::test
