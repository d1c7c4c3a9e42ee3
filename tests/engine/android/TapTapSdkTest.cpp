/*
 * Checks when the simulated TapTap operations complete, which account state they answer from, and
 * how their failures reach the caller. The fixture chooses manual completion, so an operation
 * stays pending until CompletePending runs or the test completes it by hand; tests of the other
 * modes switch first. Mode, account and pending operations are shared state inside TapTapSdk,
 * hence the reset around each test. Routines that await an operation resume during Player::Step,
 * whichever thread completed it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/android/TapTapException.h"
#include "engine/android/TapTapSdk.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class TapTapSdkTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TapTapSdk::Reset();
        TapTapSdk::SetCompletion(TapTapSdk::Completion::Manual);
    }
    void TearDown() override {
        TapTapSdk::Reset();
        EngineTest::TearDown();
    }
};

const TapTapUser kUser{"u1", "Player One"};
// The values follow the order of the JSON members checked in the last test: kid, accessToken,
// tokenType, macKey, macAlgorithm.
const TapTapAccessToken kToken{"k1", "at1", "mac", "mk1", "hmac-sha-1"};

// Awaits a task and notes the frame and thread it resumed on.
class Awaiter : public Behaviour {
    GH_OBJECT(Awaiter, Behaviour)
public:
    // -1 means that the routine has not resumed yet.
    int64_t resumedFrame = -1;
    std::thread::id resumedOn;
    // The operation is taken by value because a coroutine keeps its own copy of such a parameter.
    // The shared pointer therefore stays valid while the routine is suspended, even if the caller
    // lets go of its own.
    Routine Wait(std::shared_ptr<AsyncOperation> op) {
        co_await op;
        resumedFrame = Time::frameCount();
        resumedOn = std::this_thread::get_id();
    }
};

TEST_F(TapTapSdkTest, PendingOperationsResumeTheirRoutineOnTheMainThreadAfterCompletion) {
    auto* waiter = SceneObject::Create("W")->AddComponent<Awaiter>();
    auto task = TapTapSdk::GetCurrentUser();
    waiter->StartRoutine(waiter->Wait(task));
    // In manual mode a frame step starts the wait but completes nothing, so the operation still
    // counts as pending afterwards.
    Player::Step(0.1);
    EXPECT_FALSE(task->IsDone());
    EXPECT_EQ(waiter->resumedFrame, -1);
    EXPECT_EQ(TapTapSdk::PendingCount(), 1u);

    // Completed from another thread: the routine still goes on in the next frame step, here.
    TapTapSdk::SetSignedIn(kUser, kToken);
    // The join ends the other thread before the checks, so they read a settled state. The task is
    // done at once, while the routine waits for the next step.
    std::thread([] { TapTapSdk::CompletePending(); }).join();
    EXPECT_TRUE(task->IsDone());
    EXPECT_EQ(waiter->resumedFrame, -1);
    // Read before the step, because the routine sees the number of the frame that is running. Read
    // afterwards, the counter might already have moved on.
    const int64_t frame = Time::frameCount();
    Player::Step(0.1);
    EXPECT_EQ(waiter->resumedFrame, frame);
    EXPECT_EQ(waiter->resumedOn, std::this_thread::get_id());
    EXPECT_EQ(task->Result(), kUser);
}

TEST_F(TapTapSdkTest, ByDefaultOperationsCompleteAtTheNextFramesPollStep) {
    // Named explicitly because the fixture has switched to manual completion.
    TapTapSdk::SetCompletion(TapTapSdk::Completion::NextFrame);
    auto* waiter = SceneObject::Create("W")->AddComponent<Awaiter>();
    auto task = TapTapSdk::GetCurrentUser();
    waiter->StartRoutine(waiter->Wait(task));
    EXPECT_FALSE(task->IsDone());
    const int64_t frame = Time::frameCount();
    Player::Step(0.1);
    EXPECT_TRUE(task->IsDone());
    // Completion and resumption fall in the same step: operations are polled before waiting
    // routines are resumed, so the wait costs no extra frame.
    EXPECT_EQ(waiter->resumedFrame, frame);

    // Manual completion is left alone by the frame.
    TapTapSdk::SetCompletion(TapTapSdk::Completion::Manual);
    auto held = TapTapSdk::GetCurrentUser();
    Player::Step(0.1);
    EXPECT_FALSE(held->IsDone());
}

TEST_F(TapTapSdkTest, OperationsMayTakeSeveralFrames) {
    // Each operation counts its three frames from its own start. The first begins before step 1
    // and is done in step 3; the second begins after step 1 and is done in step 4.
    TapTapSdk::SetCompletion(TapTapSdk::Completion::NextFrame, 3);
    auto first = TapTapSdk::GetCurrentUser();
    Player::Step(0.1);
    auto second = TapTapSdk::GetAccessToken();
    Player::Step(0.1);
    EXPECT_FALSE(first->IsDone());
    Player::Step(0.1);
    EXPECT_TRUE(first->IsDone()) << "three frames after it began";
    EXPECT_FALSE(second->IsDone());
    Player::Step(0.1);
    EXPECT_TRUE(second->IsDone());
}

TEST_F(TapTapSdkTest, AnswersAtOnceWhenAskedTo) {
    TapTapSdk::SetCompletion(TapTapSdk::Completion::AtOnce);
    auto none = TapTapSdk::GetCurrentUser();
    ASSERT_TRUE(none->IsDone());
    // Having nobody signed in is a valid answer, an empty optional, and not a failure.
    EXPECT_EQ(none->Result(), std::nullopt);
    EXPECT_EQ(TapTapSdk::PendingCount(), 0u);
}

TEST_F(TapTapSdkTest, OperationsCompleteAgainstTheAccountStateWhenTheyComplete) {
    auto before = TapTapSdk::GetCurrentUser();
    // This only decides how a login will end. Nobody is signed in until that login completes,
    // which is why the query begun before it still finds no user.
    TapTapSdk::SetLoginSucceeds(kUser, kToken);
    auto login = TapTapSdk::Login({"public_profile"});
    auto token = TapTapSdk::GetAccessToken();
    auto logout = TapTapSdk::Logout();
    auto after = TapTapSdk::GetCurrentUser();
    EXPECT_FALSE(before->IsDone());
    // The return value is the number of operations completed by this call, here the five begun
    // above.
    EXPECT_EQ(TapTapSdk::CompletePending(), 5u);

    // In the order begun: nobody yet, then signed in with the token, then signed out.
    EXPECT_EQ(before->Result(), std::nullopt);
    EXPECT_EQ(login->Result(), kUser);
    EXPECT_EQ(token->Result(), kToken);
    EXPECT_NO_THROW(logout->Result());
    EXPECT_EQ(after->Result(), std::nullopt);
    EXPECT_EQ(TapTapSdk::LastLoginPermissions(), std::vector<std::string>{"public_profile"});
    using Op = TapTapSdk::Operation;
    // Operations are listed in the order they were begun, with CurrentUser appearing twice because
    // each start is recorded.
    EXPECT_EQ(TapTapSdk::Started(),
              (std::vector<Op>{Op::CurrentUser, Op::Login, Op::AccessToken, Op::Logout, Op::CurrentUser}));
}

TEST_F(TapTapSdkTest, FailedLoginsAndFailuresOfOneOperation) {
    TapTapSdk::SetCompletion(TapTapSdk::Completion::AtOnce);
    // Set before the login starts, since in this mode the operation takes its outcome as soon as
    // it begins.
    TapTapSdk::SetLoginFails(80002, "cancelled");
    auto cancelled = TapTapSdk::Login({});
    try {
        cancelled->Result();
        ADD_FAILURE() << "no exception";
    } catch (const TapTapException& e) {
        EXPECT_EQ(e.code(), 80002);
        EXPECT_EQ(e.message(), "cancelled");
    }
    EXPECT_EQ(TapTapSdk::SignedInUser(), std::nullopt);

    // A failure that is no TapTap error.
    TapTapSdk::SetLoginBreaks("network down");
    auto broken = TapTapSdk::Login({});
    // EXPECT_THROW also accepts types derived from the one it names. The inner catch is there so
    // that a TapTapException cannot pass as the plain runtime error wanted here.
    EXPECT_THROW(
        {
            try {
                broken->Result();
            } catch (const TapTapException&) {
                FAIL() << "a TapTap error";
            }
        },
        std::runtime_error);

    // FailNext hits the next operation of that kind only.
    TapTapSdk::SetSignedIn(kUser, kToken);
    TapTapSdk::FailNext(TapTapSdk::Operation::AccessToken, "token store broken");
    // The user query comes between FailNext and the token query to show that it does not use up
    // the failure. The first token query does, and the second succeeds.
    EXPECT_EQ(TapTapSdk::GetCurrentUser()->Result(), kUser);
    EXPECT_THROW(TapTapSdk::GetAccessToken()->Result(), std::runtime_error);
    EXPECT_EQ(TapTapSdk::GetAccessToken()->Result(), kToken);
}

TEST_F(TapTapSdkTest, ATaskCompletesOnceAndIsNotReadBeforeThen) {
    auto task = TapTapSdk::GetAccessToken();
    // Reading too early is a misuse by the caller and throws logic_error, unlike a failed
    // operation, which throws its stored runtime error.
    EXPECT_THROW(task->Result(), std::logic_error);
    task->SetResult(kToken);
    // The first completion wins. A later one is ignored without an error, so a late failure cannot
    // replace a result already given.
    task->SetException(std::make_exception_ptr(std::runtime_error("late")));
    EXPECT_EQ(task->Result(), kToken);
    // The stand-in's own completion comes too late as well.
    TapTapSdk::CompletePending();
    EXPECT_EQ(task->Result(), kToken);
}

TEST_F(TapTapSdkTest, AccessTokenJsonIsCompactWithItsMembersInOrder) {
    EXPECT_EQ(
        kToken.ToJson(),
        R"({"kid":"k1","accessToken":"at1","tokenType":"mac","macKey":"mk1","macAlgorithm":"hmac-sha-1"})");
    // Awkward values for the writer: a quote and a backslash must be escaped, an empty text stays
    // as a member, and a Chinese character is written unescaped. The lone byte FF is not valid
    // UTF-8 and becomes the replacement character, bytes EF BF BD.
    TapTapAccessToken odd{"a\"b", "\xff", "", "中", "\\"};
    EXPECT_EQ(odd.ToJson(),
              "{\"kid\":\"a\\\"b\",\"accessToken\":\"\xEF\xBF\xBD\",\"tokenType\":\"\","
              "\"macKey\":\"中\",\"macAlgorithm\":\"\\\\\"}");
}

}  // namespace
}  // namespace gh
