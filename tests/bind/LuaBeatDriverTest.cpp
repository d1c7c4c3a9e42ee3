// The per-frame driver and the beat events of the base scripts.
#include "BindFixture.h"
#include "bind/LuaBeatDriver.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneObject.h"

namespace gh::test {

namespace {

// Checks that the driver component turns engine frames into calls of the Lua beat events. SetUp
// starts the state before any test adds handlers; a test then registers its handlers, attaches a
// bound driver, and steps frames. Handlers leave their traces in Lua globals, which the test reads
// back afterwards. The remaining tests cover handlers that change the list or fail, and the ways a
// driver stops raising beats.
class BeatTest : public BindTest {
protected:
    void SetUp() override {
        BindTest::SetUp();
        lua->Start();
    }
    // Creates the host object, attaches the driver and binds it to the fixture's state. The beats
    // are not raised until Frames runs, so handlers may be added before or after this call.
    LuaBeatDriver* AddDriver() {
        host = SceneObject::Create("LuaManager");
        LuaBeatDriver* d = host->AddComponent<LuaBeatDriver>();
        d->Bind(*lua);
        return d;
    }
    SceneObject* host = nullptr;
};

TEST_F(BeatTest, UpdateAndFixedBeatsReceiveTheirTimes) {
    // The second argument of Add is handed to the handler as its first parameter, so self in the
    // fixed handler is the table fixed and the step time comes after it.
    Run(R"(
        updates, fixed, late = {}, {}, 0
        UpdateBeat:Add(function(dt, udt) updates[#updates + 1] = {dt, udt} end)
        FixedUpdateBeat:Add(function(self, step) self[#self + 1] = step end, fixed)
        LateUpdateBeat:Add(function() late = late + 1 end))");
    AddDriver();
    Time::SetTimeScale(0.5f);
    Frames(3, 0.1);
    auto r = Run("return #updates, updates[1][1], updates[1][2], updates[3][2], #fixed, fixed[1], late");
    ASSERT_EQ(r.size(), 7u);
    EXPECT_EQ(r[0].AsNumber(), 3);
    EXPECT_FLOAT_EQ(static_cast<float>(r[1].AsNumber()), 0.05f);
    EXPECT_FLOAT_EQ(static_cast<float>(r[2].AsNumber()), 0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(r[3].AsNumber()), 0.1f);
    // 0.15 s of scaled time in fixed steps of 0.02 s (the first frame's steps run before Start).
    EXPECT_GE(r[4].AsNumber(), 5);
    EXPECT_FLOAT_EQ(static_cast<float>(r[5].AsNumber()), 0.02f);
    EXPECT_EQ(r[6].AsNumber(), 3);
}

TEST_F(BeatTest, HandlersChangingTheListDuringARaise) {
    // The handlers are named where they must be removable, since Remove needs the same function
    // value that Add received. The late variable also guards adder, so it adds its handler only
    // once over both frames.
    Run(R"(
        calls = {}
        local function record(name) calls[#calls + 1] = name end
        local function once() record("once"); UpdateBeat:Remove(once) end
        UpdateBeat:Add(once)
        UpdateBeat:Add(function() record("b") end)
        local late
        local function adder()
            record("adder")
            if not late then late = function() record("late") end; UpdateBeat:Add(late) end
        end
        UpdateBeat:Add(adder)
        victim = function() record("victim") end
        UpdateBeat:Add(function() record("killer"); UpdateBeat:Remove(victim) end)
        UpdateBeat:Add(victim))");
    AddDriver();
    Frames(2);
    std::string got;
    for (const LuaValue& v : Run("return unpack(calls)")) got += v.AsString() + " ";
    // Frame 1: the self-removing handler runs once and the others still run; the handler added in
    // the raise waits for frame 2; the one removed by an earlier handler is skipped at once.
    EXPECT_EQ(got, "once b adder killer b adder killer late ");
    // Five handlers are added up front and one during the raise; once and victim are removed,
    // which leaves 6 - 2 = 4.
    EXPECT_EQ(Run("return UpdateBeat:Count()")[0].AsNumber(), 4);
}

TEST_F(BeatTest, AFailingHandlerIsLoggedAndTheOthersRun) {
    Run(R"(
        after = 0
        UpdateBeat:Add(function() error("handler broke") end)
        UpdateBeat:Add(function() after = after + 1 end))");
    AddDriver();
    Frames(2);
    EXPECT_EQ(Run("return after")[0].AsNumber(), 2);
    // One error per frame: the failing handler stays registered and is called again in the second
    // frame.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.ContainsSubstring("handler broke"));
    EXPECT_TRUE(log.ContainsSubstring("stack traceback:"));
}

TEST_F(BeatTest, AMissingBeatTableDestroysTheDriver) {
    // The table is taken away after Start has run and before the driver is bound.
    Run("LateUpdateBeat = nil");
    LuaBeatDriver* d = AddDriver();
    // The weak reference is taken before the frame, as the raw pointer cannot tell whether the
    // driver still exists.
    Ref<LuaBeatDriver> ref(d);
    Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Lua table LateUpdateBeat not exists"));
    EXPECT_FALSE(ref);
    Frames(2);
    // The count stays at one over two more frames, so the failure is reported once and not per
    // frame.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(BeatTest, ReleasedBeatsStaySilent) {
    Run("n = 0; UpdateBeat:Add(function() n = n + 1 end)");
    LuaBeatDriver* d = AddDriver();
    Frames(1);
    d->ReleaseBeats();
    Frames(2);
    EXPECT_EQ(Run("return n")[0].AsNumber(), 1);
    // A closed state makes a bound driver silent as well.
    LuaBeatDriver* d2 = host->AddComponent<LuaBeatDriver>();
    d2->Bind(*lua);
    lua->Dispose();
    Frames(2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(BeatTest, CollectRunsAtTheEndOfTheUpdate) {
    // The flag go is still nil in the first frame, so the handler does nothing until the handle
    // count has been taken.
    Run("function f() Drop() end; UpdateBeat:Add(function() if go then CallHeld() end end)");
    LuaPtr<LuaFunction> held = lua->GetFunction("f");
    // Captures held by reference, so calling Drop from inside f releases the host's handle on the
    // very function that is running.
    lua->Function("Drop", [&held] { held.Reset(); });
    lua->Function("CallHeld", [&held] {
        if (held) held.get()->Call();
    });
    AddDriver();
    Frames(1);
    size_t before = lua->HandleCount();
    Run("go = true");
    Frames(1);
    EXPECT_FALSE(held);
    // The script dropped the handle in the middle of the update, and by the end of the frame the
    // state's count is down by exactly that one.
    EXPECT_EQ(lua->HandleCount(), before - 1);
}

}  // namespace

}  // namespace gh::test
