#include "core/LuaCoroutine.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "bind/LuaState.h"
#include "core/Yielders.h"
#include "engine/loop/Routine.h"
#include "engine/scene/Behaviour.h"

namespace gh {

namespace {

// A host enumerator made by WrapRoutine: calls its function once per frame while it returns true.
class LuaEnumerator {
public:
    explicit LuaEnumerator(LuaPtr<LuaFunction> func) : m_func(std::move(func)) {}
    Routine Run() {
        while (m_func) {
            LuaPtr<LuaFunction> f = m_func;
            if (!f->Invoke<bool>()) break;
            co_await NextFrame{};
        }
        m_func.Reset();
    }

private:
    LuaPtr<LuaFunction> m_func;
};

Routine AwaitThenResume(std::shared_ptr<YieldInstruction> wait, LuaPtr<LuaFunction> resume) {
    co_await wait;
    if (resume) resume->Call();
}

Routine AwaitOpThenResume(std::shared_ptr<AsyncOperation> op, LuaPtr<LuaFunction> resume) {
    co_await op;
    if (resume) resume->Call();
}

Routine AwaitEnumeratorThenResume(std::shared_ptr<LuaEnumerator> e, LuaPtr<LuaFunction> resume) {
    co_await e->Run();
    if (resume) resume->Call();
}

// The script side: captures the host functions as locals and defines the functions scripts call.
// A thread waits in at most one host routine, whose handle `comap` keeps under the (weak) thread.
// While a wait function is handing the thread to the host, the entry is PENDING: a host routine that
// ends at once (an enumerator that finishes in its first call) marks it DONE instead of resuming a
// thread that is still running, and the wait returns without yielding. A thread stopped from inside
// itself is marked, and its next wait parks it for good.
const char* kChunk = R"LUA(
local _WaitForSeconds, _WaitForFixedUpdate, _WaitForEndOfFrame, _Yield, _StopRoutine =
    WaitForSeconds, WaitForFixedUpdate, WaitForEndOfFrame, Yield, StopRoutine
local create, running, resume, yield = coroutine.create, coroutine.running, coroutine.resume, coroutine.yield
local traceback, error = debug.traceback, error
local comap = setmetatable({}, {__mode = "k"})
local stopped = setmetatable({}, {__mode = "k"})
local PENDING, DONE = {}, {}

function _resume(co)
    local h = comap[co]
    if h == PENDING then
        comap[co] = DONE
    elseif h ~= nil and h ~= DONE then
        comap[co] = nil
        local ok, err = resume(co)
        if not ok then error(traceback(co, err), 0) end
    end
end

local function current(name)
    local co, main = running()
    if co == nil or main then error(name .. " must be called inside a coroutine", 3) end
    return co
end

-- Hands the running thread `co` to the host routine that `start(...)` begins, then yields until it resumes.
local function await(co, start, ...)
    comap[co] = PENDING
    local h = start(...)
    if comap[co] == DONE then
        comap[co] = nil
        if not stopped[co] then return end
    end
    if stopped[co] then
        comap[co] = nil
        if h ~= nil then _StopRoutine(h) end
        return yield()
    end
    comap[co] = h
    return yield()
end

function WaitForSeconds(t)
    local co = current("WaitForSeconds")
    return await(co, _WaitForSeconds, t, function() _resume(co) end)
end

function WaitForFixedUpdate()
    local co = current("WaitForFixedUpdate")
    return await(co, _WaitForFixedUpdate, function() _resume(co) end)
end

function WaitForEndOfFrame()
    local co = current("WaitForEndOfFrame")
    return await(co, _WaitForEndOfFrame, function() _resume(co) end)
end

function Yield(o)
    local co = current("Yield")
    return await(co, _Yield, o, function() _resume(co) end)
end

function StartRoutine(func)
    local co = create(func)
    local ok, err = resume(co)
    if not ok then error(traceback(co, err), 0) end
    return co
end

function StopRoutine(co)
    if co == nil then return end
    stopped[co] = true
    local h = comap[co]
    if h == nil or h == PENDING or h == DONE then return end
    comap[co] = nil
    _StopRoutine(h)
end
)LUA";

}  // namespace

void LuaCoroutine::Publish(LuaState& lua, Behaviour* owner) {
    // One handle shared by the functions below: copies of a Ref in many closures trip GCC 12's
    // use-after-free analysis of the handle's count.
    auto host = std::make_shared<const Ref<Behaviour>>(owner);
    auto start = [host](Routine r) -> std::shared_ptr<RoutineHandle> {
        Behaviour* b = host->Get();
        if (!b) return nullptr;
        return std::make_shared<RoutineHandle>(b->StartRoutine(std::move(r)));
    };

    // RoutineHandle (r:IsRunning(), r:Stop()) is an engine class: every state has it.
    lua.Class<RoutineHandle>("RoutineHandle");
    lua.Class<LuaEnumerator>("LuaEnumerator");

    lua.Function("WaitForSeconds", [start](float t, LuaPtr<LuaFunction> resume) {
        // A NaN wait would never end (nor match any cached one).
        if (std::isnan(t)) throw std::invalid_argument("WaitForSeconds: the time is not a number");
        return start(AwaitThenResume(Yielders::GetWaitForSeconds(t), std::move(resume)));
    });
    lua.Function("WaitForFixedUpdate", [start](LuaPtr<LuaFunction> resume) {
        return start(AwaitThenResume(Yielders::FixedUpdate(), std::move(resume)));
    });
    lua.Function("WaitForEndOfFrame", [start](LuaPtr<LuaFunction> resume) {
        return start(AwaitThenResume(Yielders::EndOfFrame(), std::move(resume)));
    });
    // Yield(o): a host enumerator runs nested to its end; a wait description or a request object is
    // awaited; anything else (none, a number) waits one frame.
    lua.Function("Yield", [start](LuaValue o, LuaPtr<LuaFunction> resume) {
        if (auto e = o.AsShared<LuaEnumerator>())
            return start(AwaitEnumeratorThenResume(e, std::move(resume)));
        if (auto w = o.AsShared<YieldInstruction>()) return start(AwaitThenResume(w, std::move(resume)));
        if (auto op = o.AsShared<AsyncOperation>()) return start(AwaitOpThenResume(op, std::move(resume)));
        return start(AwaitThenResume(nullptr, std::move(resume)));
    });
    lua.Function("StopRoutine", [host](std::shared_ptr<RoutineHandle> h) {
        if (Behaviour* b = host->Get(); h && b) b->StopRoutine(*h);
    });
    lua.Function("WrapRoutine",
                 [](LuaPtr<LuaFunction> func) { return std::make_shared<LuaEnumerator>(std::move(func)); });
    lua.DoString(kChunk, "=LuaCoroutine");
}

}  // namespace gh
