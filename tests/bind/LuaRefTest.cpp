// Script references, protected calls, callbacks and closing the state under held handles.
#include "BindFixture.h"

namespace gh::test {

namespace {

using Notify = LuaCallback<int(int), struct NotifyTag>;

// Scripts see this type through the binding below. Its one field can be filled by a script
// function or by a host function, so it carries callbacks in both directions.
struct Holder {
    Notify notify;
};

class LuaRefTest : public BindTest {
protected:
    // The base set-up runs first because the registration needs its open state in lua.
    void SetUp() override {
        BindTest::SetUp();
        lua->Class<Holder>("Holder")
            .Constructor([] { return std::make_shared<Holder>(); })
            .Callback<Notify>("Notify")
            .Field("notify", &Holder::notify);
    }
    // Whether the Lua function stored weakly in `weak[1]` still exists after a full collection.
    bool WeakStillThere() {
        // Weak entries are cleared only when the collector runs, so without this full pass a
        // function nobody holds could still be found in the table.
        lua->LuaGC();
        return !Run("return weak[1]")[0].IsNil();
    }
};

// The weak table watches the function without keeping it alive. Once the global f is cleared, only
// the host's handle can keep it from the collector.
TEST_F(LuaRefTest, SameValueGivesOneCountedHandle) {
    Run("function f() end; weak = setmetatable({f}, {__mode = 'v'})");
    // The handles already held are counted first, so the checks below measure only what this test
    // adds.
    size_t before = lua->HandleCount();
    LuaPtr<LuaFunction> a = lua->GetFunction("f");
    LuaPtr<LuaFunction> b = lua->GetFunction("f");
    ASSERT_TRUE(a);
    // Two lookups of one function share one handle object: its own count rises to 2, while the
    // state's number of handles grows by one.
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(a->RefCount(), 2);
    EXPECT_EQ(lua->HandleCount(), before + 1);
    // With the global gone, a surviving weak entry can only be due to the remaining handle.
    Run("f = nil");
    a.Reset();
    EXPECT_EQ(b->RefCount(), 1);
    EXPECT_TRUE(WeakStillThere());  // one count left keeps the function
    b.Reset();
    EXPECT_EQ(lua->HandleCount(), before);
    EXPECT_FALSE(WeakStillThere());
}

// Dropping the last count inside a call must not free the handle under the running Invoke. The
// release is put off, and Collect completes it.
TEST_F(LuaRefTest, ReleaseWhileCallingWaitsForCollect) {
    Run("function f() Drop() return 1 end; weak = setmetatable({f}, {__mode = 'v'})");
    LuaPtr<LuaFunction> held = lua->GetFunction("f");
    // The lambda captures held by reference, so the script call empties this very variable. The
    // script looks Drop up by name when f runs, so registering it after f is defined works.
    lua->Function("Drop", [&held] { held.Reset(); });
    Run("f = nil");
    // Taken while held still counts, so a completed release shows as exactly one less.
    size_t before = lua->HandleCount();
    // The only count goes while the host is calling the function (the way a view releases its
    // handler from inside it).
    LuaFunction* raw = held.get();
    // The call goes through the raw pointer because held is already empty by the time Invoke
    // returns.
    EXPECT_EQ(raw->Invoke<int>(), 1);
    EXPECT_FALSE(held);
    EXPECT_EQ(lua->HandleCount(), before) << "still waiting for Collect";
    // A full Lua collection does not complete the pending release: the waiting handle still refers
    // to the function, so the weak entry stays.
    EXPECT_TRUE(WeakStillThere());
    lua->Collect();
    EXPECT_EQ(lua->HandleCount(), before - 1);
    EXPECT_FALSE(WeakStillThere());
}

// While its function runs, the handle may go in every way, in either order with the state's close:
// the call still ends cleanly (the sanitizer trees check that nothing freed is touched).
TEST_F(LuaRefTest, TheHandleOfARunningFunctionMayGoInAnyWay) {
    struct Case {
        const char* name;
        const char* body;  // what the function does before it returns 7
    };
    // Each body is pasted into the function text, so the first case runs as "function f() Drop()
    // Collect() return 7 end".
    const Case cases[] = {
        {"released, then collected inside the call", "Drop() Collect()"},
        {"the state closed, then released", "CloseState() Drop()"},
        {"released, then the state closed", "Drop() CloseState()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the cases close the state, so each one starts with a fresh state and registers
        // its functions again.
        lua = std::make_unique<LuaState>();
        LuaPtr<LuaFunction> held;
        lua->Function("Drop", [&held] { held.Reset(); });
        lua->Function("Collect", [this] { lua->Collect(); });
        lua->Function("CloseState", [this] { lua->Dispose(); });
        Run(std::string("function f() ") + c.body + " return 7 end");
        held = lua->GetFunction("f");
        LuaFunction* raw = held.get();
        // The result must arrive even though the handle, and in two cases the state as well, was
        // given up before the return statement ran.
        EXPECT_EQ(raw->Invoke<int>(), 7);
        EXPECT_FALSE(held);
    }
    // The last case closed its state, so the fixture is given an open one again.
    lua = std::make_unique<LuaState>();
}

TEST_F(LuaRefTest, ScriptErrorsCarryMessageAndTraceback) {
    Run("function boom(x) error('bad ' .. tostring(x)) end");
    LuaPtr<LuaFunction> f = lua->GetFunction("boom");
    try {
        // error puts the script position in front of its text, so the message is searched for "bad
        // 42" and not compared whole. The traceback, by contrast, must begin with its heading.
        f->Call(42);
        FAIL() << "no exception";
    } catch (const LuaException& e) {
        EXPECT_NE(e.Message().find("bad 42"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Traceback().rfind("stack traceback:", 0), 0u) << e.Traceback();
        EXPECT_NE(std::string(e.what()).find("stack traceback:"), std::string::npos);
    }
    // Errors that are not strings are named.
    Run("function boomTable() error({}) end");
    try {
        lua->GetFunction("boomTable")->Call();
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(e.Message().find("error object is a table value"), std::string::npos) << e.Message();
    }
}

// Each way of failing has to remove what it pushed on the Lua stack. The __index function raises,
// so reading a missing key from t fails inside a metamethod.
TEST_F(LuaRefTest, StackTopIsUnchangedByFailingCalls) {
    Run("function boom() error('x') end; function ok(a) return a, a end; t = setmetatable({}, {__index = "
        "function() error('idx') end})");
    lua_State* L = lua->L();
    // This is the level each round must return to, whatever failed in between.
    int top = lua_gettop(L);
    LuaPtr<LuaFunction> boom = lua->GetFunction("boom"), ok = lua->GetFunction("ok");
    LuaPtr<LuaTable> t = lua->GetTable("t");
    for (int i = 0; i < 1000; ++i) {
        EXPECT_THROW(boom->Call(i), LuaException);
        EXPECT_THROW(t->Get("any"), LuaException);
        EXPECT_THROW(lua->DoString("error('y')"), LuaException);
        EXPECT_THROW(lua->DoString("syntax error here"), LuaException);
        EXPECT_THROW(lua->DoFile("missing.lua"), LuaException);
        // The function returns two values and Invoke takes the first, so the surplus one has to
        // leave the stack too.
        EXPECT_EQ(ok->Invoke<int>(i), i);
        // An assertion stops at the first round that leaves the stack uneven and names it, instead
        // of repeating the failure up to 1000 times.
        ASSERT_EQ(lua_gettop(L), top) << "after round " << i;
    }
}

TEST_F(LuaRefTest, InvokeRejectsAResultOfAnotherKind) {
    Run("function text() return 'x' end");
    // A result that cannot be read as the requested type throws. It is not turned into 0, which is
    // what a closed state gives.
    EXPECT_THROW(lua->GetFunction("text")->Invoke<int>(), LuaException);
    EXPECT_EQ(lua->GetFunction("text")->Invoke<std::string>(), "x");
}

// Start exists only in base and n only in game, so each read shows whether the lookup followed
// __index.
TEST_F(LuaRefTest, TablesReadThroughMetatablesAndWriteRaw) {
    Run("base = {Start = function() return 'inherited' end}; game = setmetatable({}, {__index = base}); "
        "game.n = 3");
    LuaPtr<LuaTable> game = lua->GetTable("game");
    ASSERT_TRUE(game);
    LuaPtr<LuaFunction> start = game->GetFunction("Start");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->Invoke<std::string>(), "inherited");
    // RawGet looks at the table's own keys only, so the inherited function is not found here.
    EXPECT_TRUE(game->RawGet("Start").IsNil());
    EXPECT_EQ(game->Get("n").AsNumber(), 3);
    // A key that holds something other than a function gives an empty handle and does not throw.
    EXPECT_FALSE(game->GetFunction("n"));
    game->RawSet("fromHost", LuaValue("yes"));
    EXPECT_EQ(Run("return game.fromHost")[0].AsString(), "yes");
}

// The callback built with obj passes it as the first argument, giving 100 + 5 = 105. The plain
// function gets only the host's argument, giving 4 * 2 = 8.
TEST_F(LuaRefTest, CallbacksCallWithSelfAndRaiseScriptErrors) {
    Run(R"(
        h = Holder.New()
        obj = {base = 100}
        h.notify = Holder.Notify(function(self, v) return self.base + v end, obj)
        plain = Holder.New()
        plain.notify = function(v) if v < 0 then error("negative") end return v * 2 end)");
    auto h = lua->GetGlobal("h").AsShared<Holder>();
    auto plain = lua->GetGlobal("plain").AsShared<Holder>();
    ASSERT_TRUE(h && plain);
    EXPECT_EQ(h->notify(5), 105);
    EXPECT_EQ(plain->notify(4), 8);
    EXPECT_THROW(plain->notify(-1), LuaException);
    // Callback objects may be called from scripts too.
    EXPECT_EQ(Run("return h.notify(1)")[0].AsNumber(), 101);
    // Host-made callbacks cross the other way.
    plain->notify = Notify(std::function<int(int)>([](int v) { return v + 1000; }));
    // The script reads the field of the same object the host has just changed, so it reaches the
    // C++ function: 1 + 1000 = 1001.
    EXPECT_EQ(Run("return plain.notify(1)")[0].AsNumber(), 1001);
}

// Handles, callbacks and threads outlive Dispose here. Calls on them afterwards return empty or
// default results and do not throw.
TEST_F(LuaRefTest, EverythingIsANoOpOnceTheStateIsClosed) {
    Run(R"(
        calls = 0
        function f(x) calls = calls + 1 return x end
        t = {a = 1}
        h = Holder.New()
        h.notify = function(v) calls = calls + 1 return v end
        co = coroutine.create(function() coroutine.yield(1) end))");
    LuaPtr<LuaFunction> f = lua->GetFunction("f");
    LuaPtr<LuaFunction> f2 = f;
    LuaPtr<LuaTable> t = lua->GetTable("t");
    LuaPtr<LuaThread> co = lua->GetGlobal("co").AsThread();
    auto h = lua->GetGlobal("h").AsShared<Holder>();
    ASSERT_TRUE(f && t && co && h);
    // A copy of the callback is tested beside the one in the field, since both must go quiet when
    // the state closes.
    Notify cb = h->notify;
    uint32_t generation = lua->Generation();
    lua->Dispose();
    // Generation 0 means that no state is open. The handle still reports the generation it was
    // made under.
    EXPECT_EQ(LuaState::CurrentGeneration(), 0u);
    EXPECT_FALSE(f->IsAlive());
    EXPECT_EQ(f->Generation(), generation);
    f->Call(1);
    // The function returns its argument, so 7 would mean it had run. The 0 is the default value of
    // the requested type.
    EXPECT_EQ(f->Invoke<int>(7), 0);
    EXPECT_TRUE(f->CallValues({LuaValue(1)}).empty());
    EXPECT_TRUE(t->Get("a").IsNil());
    t->RawSet("b", LuaValue(2));
    EXPECT_EQ(t->Length(), 0u);
    EXPECT_TRUE(co->Resume().empty());
    EXPECT_EQ(co->GetStatus(), LuaThread::Status::Closed);
    EXPECT_EQ(cb(3), 0);
    EXPECT_FALSE(cb.IsCallable());
    EXPECT_EQ(h->notify(3), 0);
    lua->DoString("calls = 100");
    EXPECT_FALSE(lua->GetFunction("f"));
    // A new state does not revive old handles.
    lua = std::make_unique<LuaState>();
    lua->DoString("function f() return 9 end");
    // The new state has its own f returning 9. Getting 0 shows that the handle belongs to the
    // closed state and is not looked up again by name.
    EXPECT_EQ(f->Invoke<int>(), 0);
    // These releases happen while a different state is open, so old handles must be able to go
    // without their own state.
    f.Reset();
    f2.Reset();
    t.Reset();
    co.Reset();
    h.reset();
    cb = Notify();
}

// Dispose called from a running script only requests the close. Invoke still delivers 5, and the
// state is closed once the call has returned.
TEST_F(LuaRefTest, ClosingFromInsideACallWaitsForTheCallToReturn) {
    lua->Function("CloseState", [this] { lua->Dispose(); });
    Run("function f() CloseState() return 5 end");
    LuaPtr<LuaFunction> f = lua->GetFunction("f");
    // Clearing the log ensures that the message checked below comes from this call.
    log.Clear();
    EXPECT_EQ(f->Invoke<int>(), 5) << "the call runs to its end; the state closes after it";
    EXPECT_FALSE(lua->IsOpen());
    EXPECT_TRUE(log.ContainsSubstring("closed while a script runs"));
    lua = std::make_unique<LuaState>();
    EXPECT_EQ(lua->DoString("return 1")[0].AsNumber(), 1);
}

TEST_F(LuaRefTest, ThreadsResumeFromTheHost) {
    Run(R"(
        co = coroutine.create(function(a)
            local b = coroutine.yield(a + 1)
            local c = coroutine.yield(b * 2)
            error("thread failed " .. c)
        end))");
    LuaPtr<LuaThread> co = lua->GetGlobal("co").AsThread();
    ASSERT_TRUE(co);
    EXPECT_EQ(co->GetStatus(), LuaThread::Status::Suspended);
    // The first Resume passes its values as the function's parameters, giving 1 + 1 = 2. Later
    // ones become the results of the pending yield, giving 5 * 2 = 10.
    auto r = co->Resume({LuaValue(1)});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].AsNumber(), 2);
    r = co->Resume({LuaValue(5)});
    EXPECT_EQ(r[0].AsNumber(), 10);
    try {
        co->Resume({LuaValue("x")});
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_NE(e.Message().find("thread failed x"), std::string::npos) << e.what();
        EXPECT_NE(e.Traceback().find("stack traceback:"), std::string::npos) << e.what();
    }
    EXPECT_EQ(co->GetStatus(), LuaThread::Status::Dead);
    // Resuming a thread that has ended returns nothing, although the error that ended it was
    // thrown.
    EXPECT_TRUE(co->Resume().empty());
}

TEST_F(LuaRefTest, HostCallsFromInsideACoroutine) {
    // A host function called in a coroutine calls back into Lua on the main thread.
    lua->Function("CallBack", [](LuaPtr<LuaFunction> f) { return f->Invoke<int>(20); });
    // The yield sits between the two host calls and not inside one, so no host function is active
    // when the coroutine is suspended. The results are 20 + 1 and 20 * 2.
    auto r = Run(R"(
        local co = coroutine.wrap(function()
            local v = CallBack(function(x) return x + 1 end)
            coroutine.yield(v)
            return CallBack(function(x) return x * 2 end)
        end)
        return co(), co())");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsNumber(), 21);
    EXPECT_EQ(r[1].AsNumber(), 40);
}

}  // namespace

}  // namespace gh::test
