#pragma once
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/loop/YieldInstruction.h"

namespace gh {

class Behaviour;
class Routine;

namespace detail {

// One started routine. Owned jointly by the scheduler's wait lists and by RoutineHandles (an intrusive
// count); the coroutine frame itself is destroyed as soon as the routine ends or is stopped and is not
// running at that moment.
struct RoutineState {
    std::coroutine_handle<> handle;
    Behaviour* owner = nullptr;
    size_t ownerSlot = 0;  // index in the owner's routine list (constant-time detach)
    uint32_t refs = 0;
    bool running = false;   // inside resume()
    bool stopped = false;   // stopped by its owner or a handle; never resumed again
    bool finished = false;  // frame destroyed
    // What the routine waits for while parked.
    YieldInstruction::Kind kind = YieldInstruction::Kind::NextFrame;
    enum class Wait { Instruction, Nested, Async } wait = Wait::Instruction;
    double due = 0;
    int64_t frame = 0;              // frame in which it parked
    uint64_t parkSeq = 0;           // parking order, for waits that fall due at the same time
    bool timed = false;             // parked in a wait-by-time heap
    RoutineState* child = nullptr;  // nested routine awaited (counted ref)
    std::shared_ptr<AsyncOperation> op;

    void AddRef() { ++refs; }
    void Release();
};

}  // namespace detail

// A handle to a started routine: lets the owner ask whether it still runs and stop it.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(detail::RoutineState* s);
    RoutineHandle(const RoutineHandle& o);
    RoutineHandle(RoutineHandle&& o) noexcept : m_state(o.m_state) { o.m_state = nullptr; }
    RoutineHandle& operator=(RoutineHandle o) noexcept {
        std::swap(m_state, o.m_state);
        return *this;
    }
    ~RoutineHandle();

    bool IsValid() const { return m_state != nullptr; }
    bool IsRunning() const { return m_state && !m_state->finished && !m_state->stopped; }
    // Stops the routine: it is never resumed again. Safe from inside the routine itself.
    void Stop();
    bool operator==(const RoutineHandle& o) const { return m_state == o.m_state; }
    detail::RoutineState* State() const { return m_state; }

private:
    detail::RoutineState* m_state = nullptr;
};

// The coroutine type of routines: `Routine Blink() { co_await WaitForSeconds(1); ... }`.
// A Routine does nothing until a Behaviour starts it (StartRoutine), which runs it to its first wait.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        YieldInstruction::Kind kind;
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };
    struct NestedAwaiter {
        detail::RoutineState* child;  // counted ref, dropped on resume
        bool await_ready() const noexcept;
        void await_suspend(Handle h);
        void await_resume() noexcept;
    };
    struct AsyncAwaiter {
        std::shared_ptr<AsyncOperation> op;
        bool await_ready() const noexcept { return !op || op->IsDone(); }
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineState* state = nullptr;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(const YieldInstruction& w) { return {w.GetKind(), w.Seconds()}; }
        WaitAwaiter await_transform(const YieldInstruction* w) {
            return w ? WaitAwaiter{w->GetKind(), w->Seconds()}
                     : WaitAwaiter{YieldInstruction::Kind::NextFrame, 0};
        }
        WaitAwaiter await_transform(const std::shared_ptr<YieldInstruction>& w) {
            return await_transform(w.get());
        }
        WaitAwaiter await_transform(NextFrame) { return {YieldInstruction::Kind::NextFrame, 0}; }
        NestedAwaiter await_transform(Routine&& nested);
        NestedAwaiter await_transform(const RoutineHandle& started);
        AsyncAwaiter await_transform(std::shared_ptr<AsyncOperation> op) { return {std::move(op)}; }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(o.m_handle) { o.m_handle = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();
    bool IsEmpty() const { return !m_handle; }
    // Hands the frame over to the scheduler.
    Handle Release() {
        Handle h = m_handle;
        m_handle = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : m_handle(h) {}
    Handle m_handle = nullptr;
};

// Runs routines: the wait lists the player drains at its frame steps.
class Scheduler {
public:
    // Starts `r` for `owner` (may be null: a routine of the engine itself) and runs it to its first wait.
    static RoutineHandle Start(Behaviour* owner, Routine r);
    static void Stop(detail::RoutineState* s);

    // Frame steps.
    static void RunFixedStep();   // routines waiting for the fixed step
    static void RunFrame();       // next frame, seconds, nested, async
    static void RunEndOfFrame();  // end-of-frame waits

    static size_t WaitingCount();
    // The frame a wait begun now counts from.
    static int64_t CurrentFrame();
    static void Reset();

    // Used by the awaiters.
    static void Park(detail::RoutineState* s);

private:
    static void Resume(detail::RoutineState* s);
    static void Finish(detail::RoutineState* s);
    static void Drain(std::vector<detail::RoutineState*>& list, bool (*ready)(const detail::RoutineState*));
};

}  // namespace gh
