/*
 * Checks the order of everything that happens in one player frame, from a single table. Each row
 * of FrameCases names a step, the text it must leave in the journal and a function that sets it up
 * on a Stage. The test steps one frame to start a probe, arranges the rows, attaches g_journal,
 * steps the measured frame, detaches it and compares the journal with the rows. Hooks and routines
 * report through Note, which drops text while no journal is attached, so arranging the rows leaves
 * no trace. Rows sharing a step are still held to their order in the table.
 */
#include "engine/loop/Player.h"

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/android/JavaBridge.h"
#include "engine/android/TapTapSdk.h"
#include "engine/device/Input.h"
#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/net/NetService.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WillRenderObjectReceiver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITestScene.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

// Points at the test's local vector during the measured frame and is null the rest of the time.
std::vector<std::string>* g_journal = nullptr;

void Note(std::string entry) {
    if (g_journal) g_journal->push_back(std::move(entry));
}

// A behaviour whose hooks do what a case asks; its memory being freed is noted too.
class FrameProbe : public Behaviour, public PointerDownHandler, public WillRenderObjectReceiver {
    GH_OBJECT(FrameProbe, Behaviour)
public:
    // A case fills in just the hooks it needs; Call skips an empty one, since calling an empty
    // std::function throws.
    std::function<void()> onFixedUpdate, onStart, onUpdate, onLateUpdate, onDestroy, onPointerDown, onRender,
        onFree;
    ~FrameProbe() override {
        // Runs when the memory goes, later than OnDestroy: the deferred destroy row relies on the
        // gap between step 9 and step 11.
        if (onFree) onFree();
    }

    void FixedUpdate() override { Call(onFixedUpdate); }
    void Start() override { Call(onStart); }
    void Update() override { Call(onUpdate); }
    void LateUpdate() override { Call(onLateUpdate); }
    void OnDestroy() override { Call(onDestroy); }
    void OnPointerDown(PointerEventData&) override { Call(onPointerDown); }
    void OnWillRenderObject() override { Call(onRender); }
    // A platform message's way in.
    void Receive(std::string text) { Note("input: platform message " + text); }

    template <class B>
    static void Reflect(B& t) {
        // Makes Receive callable by its name, which is how the platform message row reaches it.
        t.Method("Receive", &FrameProbe::Receive);
    }

private:
    static void Call(const std::function<void()>& f) {
        if (f) f();
    }
};

// The entry is taken by value because a coroutine keeps its parameters in its own frame; a
// reference would dangle once the caller's temporary string is gone.
Routine Await(std::shared_ptr<YieldInstruction> wait, std::string entry) {
    co_await wait;
    Note(std::move(entry));
}

Routine AwaitNextFrame(std::string entry) {
    co_await NextFrame{};
    Note(std::move(entry));
}

Routine Child() {
    co_await NextFrame{};
}

Routine AwaitChild(std::string entry) {
    co_await Child();
    Note(std::move(entry));
}

Routine AwaitOperation(std::shared_ptr<AsyncOperation> op, std::string entry) {
    co_await op;
    Note(std::move(entry));
}

constexpr double kDt = 0.02;  // one fixed step per frame

// What the cases arrange between a first frame (which started the probe) and the measured one.
struct Stage {
    test::UIScene& ui;
    FrameProbe* started;  // started in the first frame, on an image under the pointer
    Vector2 pointer;
    double timeBefore;
    std::vector<int> hooks;  // removed after the frame
};

struct FrameCase {
    int step;           // of the frame order
    const char* entry;  // what is noted
    std::function<void(Stage&)> arrange;
};

// Made between the two frames, such a probe has not started yet, so its Start falls in the
// measured frame.
FrameProbe* NewProbe(const char* name) {
    return SceneObject::Create(name)->AddComponent<FrameProbe>();
}

// The frame order: one row per thing that happens in a frame, in the order it must happen.
const std::vector<FrameCase>& FrameCases() {
    static const std::vector<FrameCase> cases = {
        {1, "time advanced",
         [](Stage& s) {
             // The first thing of the frame to run sees the new time.
             boost::asio::post(NetService::Context(), [t = s.timeBefore] {
                 // Posted before the network I/O row's handler, so it runs ahead of it; the old
                 // time was copied into the lambda.
                 Note(Time::TimeAsDouble() > t ? "time advanced" : "time not advanced");
             });
         }},
        {2, "poll: network I/O",
         [](Stage&) { boost::asio::post(NetService::Context(), [] { Note("poll: network I/O"); }); }},
        {2, "poll: phase hook",
         [](Stage& s) {
             // The id is kept so that the test can remove the hook after the frame.
             s.hooks.push_back(Player::AddPhaseHook(Player::Phase::Poll, [] { Note("poll: phase hook"); }));
         }},
        {3, "input: pointer down",
         [](Stage& s) {
             s.started->onPointerDown = [] { Note("input: pointer down"); };
             Input::QueuePointer(Input::PointerKind::Down, s.pointer);
         }},
        {3, "input: platform message hi",
         [](Stage&) { JavaBridge::SendMessage("Started", "Receive", "hi"); }},
        {4, "fixed: FixedUpdate",
         [](Stage& s) { s.started->onFixedUpdate = [] { Note("fixed: FixedUpdate"); }; }},
        {4, "fixed: routine",
         [](Stage& s) {
             s.started->StartRoutine(Await(std::make_shared<WaitForFixedUpdate>(), "fixed: routine"));
         }},
        {5, "Start", [](Stage&) { NewProbe("Late")->onStart = [] { Note("Start"); }; }},
        {6, "Update", [](Stage& s) { s.started->onUpdate = [] { Note("Update"); }; }},
        {7, "routine: next frame",
         [](Stage& s) { s.started->StartRoutine(AwaitNextFrame("routine: next frame")); }},
        {7, "routine: seconds",
         [](Stage& s) {
             // 0.01 s is shorter than the 0.02 s frame, so the wait ends within the measured
             // frame.
             s.started->StartRoutine(Await(std::make_shared<WaitForSeconds>(0.01f), "routine: seconds"));
         }},
        {7, "routine: real seconds",
         [](Stage& s) {
             s.started->StartRoutine(
                 Await(std::make_shared<WaitForSecondsRealtime>(0.01f), "routine: real seconds"));
         }},
        {7, "routine: nested", [](Stage& s) { s.started->StartRoutine(AwaitChild("routine: nested")); }},
        {7, "routine: async (answered at the poll step)",
         [](Stage& s) {
             // The operation must still be pending when the routine awaits it, so that its
             // completion belongs to the measured frame.
             TapTapSdk::SetCompletion(TapTapSdk::Completion::NextFrame);
             s.started->StartRoutine(
                 AwaitOperation(TapTapSdk::GetCurrentUser(), "routine: async (answered at the poll step)"));
         }},
        {7, "invoke", [](Stage& s) { s.started->Invoke([] { Note("invoke"); }, 0.01f); }},
        {8, "tween",
         [](Stage&) {
             auto noted = std::make_shared<bool>(false);
             Tweens::Number(0, 1, 1, [noted](float) {
                 // The flag is set only when a journal is attached; a call made earlier must not
                 // use up the single note.
                 if (*noted || !g_journal) return;
                 *noted = true;
                 Note("tween");
             });
         }},
        {8, "LateUpdate", [](Stage& s) { s.started->onLateUpdate = [] { Note("LateUpdate"); }; }},
        {8, "render",
         [](Stage&) {
             FrameProbe* p = NewProbe("Drawn");
             p->gameObject()->AddComponent<MeshRenderer>();
             p->onRender = [] { Note("render"); };
         }},
        {9, "deferred destroy",
         [](Stage&) {
             // One object serves two rows: OnDestroy notes at step 9 and the destructor at step
             // 11, where the table has a row with nothing to arrange.
             FrameProbe* p = NewProbe("Doomed");
             p->onDestroy = [] { Note("deferred destroy"); };
             p->onFree = [] { Note("free dead objects"); };
             Object::Destroy(p->gameObject());
         }},
        {10, "end of frame",
         [](Stage& s) {
             s.started->StartRoutine(Await(std::make_shared<WaitForEndOfFrame>(), "end of frame"));
         }},
        {11, "free dead objects", [](Stage&) {}},
        {11, "frame count + 1", [](Stage&) {}},
    };
    return cases;
}

class PlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ComponentRegistry::Register<FrameProbe>();
    }
    void TearDown() override {
        // The journal is a local of the test. Should the frame throw, the pointer would still be
        // set here, and a probe freed by the base teardown could write to a dead vector.
        g_journal = nullptr;
        EngineTest::TearDown();
    }
};

TEST_F(PlayerTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    test::UIScene ui;
    SceneObject* target = ui.Rect("Started", {200, 200});
    target->AddComponent<Image>();
    auto* started = target->AddComponent<FrameProbe>();
    Player::Step(kDt);  // starts the probe
    ASSERT_TRUE(started->IsAlive());

    std::vector<std::string> journal;
    Stage stage{ui, started, ui.ScreenOf({0, 0}), Time::TimeAsDouble(), {}};
    const int64_t frame = Time::frameCount();
    // Arranged while g_journal is null: routines run to their first wait here, and nothing they do
    // may show up as part of the frame.
    for (const FrameCase& c : FrameCases()) c.arrange(stage);

    g_journal = &journal;
    Player::Step(kDt);
    g_journal = nullptr;
    for (int id : stage.hooks) Player::RemovePhaseHook(id);
    // Noted by hand, since the count can only be read after the frame. Any other count leaves the
    // last row unmatched and fails the comparison.
    if (Time::frameCount() == frame + 1) journal.push_back("frame count + 1");

    std::vector<std::string> expected;
    std::string table;
    for (const FrameCase& c : FrameCases()) {
        expected.push_back(c.entry);
        table += "  " + std::to_string(c.step) + ". " + c.entry + "\n";
    }
    std::string seen;
    for (const std::string& e : journal) seen += "  " + e + "\n";
    EXPECT_TRUE(journal == expected) << "expected, by step:\n" << table << "seen:\n" << seen;
    // All eleven steps took part.
    EXPECT_EQ(FrameCases().front().step, 1);
    EXPECT_EQ(FrameCases().back().step, 11);
    // Going from 1 to 11 with rises of at most 1 leaves no number out.
    for (size_t i = 1; i < FrameCases().size(); ++i)
        EXPECT_LE(FrameCases()[i].step - FrameCases()[i - 1].step, 1) << "a step without a case";
}

}  // namespace
}  // namespace gh::test
