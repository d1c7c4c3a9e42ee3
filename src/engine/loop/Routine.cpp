#include "engine/loop/Routine.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/Behaviour.h"

namespace gh {

using detail::RoutineState;

namespace {
// Routines waiting for a frame condition (next frame, seconds, nested routine, async operation), for
// the fixed step and for the end of the frame. Each entry holds one count of its state.
std::vector<RoutineState*> g_frameList;
std::vector<RoutineState*> g_fixedList;
std::vector<RoutineState*> g_endOfFrameList;

bool FrameReady(const RoutineState* s) {
    switch (s->wait) {
        case RoutineState::Wait::Nested:
            return !s->child || s->child->finished || s->child->stopped;
        case RoutineState::Wait::Async:
            return !s->op || s->op->IsDone();
        case RoutineState::Wait::Instruction:
            break;
    }
    if (s->frame >= Time::frameCount()) return false;
    switch (s->kind) {
        case YieldInstruction::Kind::ScaledSeconds:
            return Time::TimeAsDouble() >= s->due - 1e-6;
        case YieldInstruction::Kind::RealSeconds:
            return Time::RealtimeAsDouble() >= s->due - 1e-6;
        default:
            return true;
    }
}
bool AlwaysReady(const RoutineState*) {
    return true;
}
}  // namespace

void RoutineState::Release() {
    if (--refs == 0) {
        if (handle) handle.destroy();
        if (child) child->Release();
        delete this;
    }
}

RoutineHandle::RoutineHandle(RoutineState* s) : m_state(s) {
    if (s) s->AddRef();
}
RoutineHandle::RoutineHandle(const RoutineHandle& o) : m_state(o.m_state) {
    if (m_state) m_state->AddRef();
}
RoutineHandle::~RoutineHandle() {
    if (m_state) m_state->Release();
}
void RoutineHandle::Stop() {
    if (m_state) Scheduler::Stop(m_state);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    } catch (...) {
        Log::Error("unknown exception in a routine");
    }
}

void Routine::WaitAwaiter::await_suspend(Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineState::Wait::Instruction;
    s->kind = kind;
    if (kind == YieldInstruction::Kind::RealSeconds)
        s->due = Time::RealtimeAsDouble() + seconds;
    else
        s->due = Time::TimeAsDouble() + seconds;
    Scheduler::Park(s);
}

Routine::NestedAwaiter Routine::promise_type::await_transform(Routine&& nested) {
    RoutineHandle h = Scheduler::Start(state ? state->owner : nullptr, std::move(nested));
    RoutineState* c = h.State();
    if (c) c->AddRef();
    return {c};
}

Routine::NestedAwaiter Routine::promise_type::await_transform(const RoutineHandle& started) {
    RoutineState* c = started.State();
    if (c) c->AddRef();
    return {c};
}

bool Routine::NestedAwaiter::await_ready() const noexcept {
    return !child || child->finished || child->stopped;
}

void Routine::NestedAwaiter::await_suspend(Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineState::Wait::Nested;
    if (s->child) s->child->Release();
    s->child = child;  // the count moves to the state
    child = nullptr;
    Scheduler::Park(s);
}

void Routine::NestedAwaiter::await_resume() noexcept {
    if (child) {
        child->Release();
        child = nullptr;
    }
}

void Routine::AsyncAwaiter::await_suspend(Handle h) {
    RoutineState* s = h.promise().state;
    s->wait = RoutineState::Wait::Async;
    s->op = op;
    Scheduler::Park(s);
}

RoutineHandle Scheduler::Start(Behaviour* owner, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    auto* s = new RoutineState;
    s->handle = h;
    s->owner = owner;
    h.promise().state = s;
    RoutineHandle handle(s);
    if (owner) {
        s->AddRef();  // the owner's list
        owner->AttachRoutine(s);
    }
    Resume(s);
    return handle;
}

void Scheduler::Resume(RoutineState* s) {
    if (s->child) {
        s->child->Release();
        s->child = nullptr;
    }
    s->op.reset();
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->stopped || s->handle.done()) Finish(s);
}

void Scheduler::Finish(RoutineState* s) {
    if (s->finished) return;
    s->finished = true;
    std::coroutine_handle<> h = s->handle;
    s->handle = nullptr;
    s->op.reset();
    Behaviour* owner = s->owner;
    s->owner = nullptr;
    // The caller holds a count, so `s` outlives both steps below.
    if (h) h.destroy();
    if (owner) owner->DetachRoutine(s);
}

void Scheduler::Stop(RoutineState* s) {
    if (s->finished || s->stopped) return;
    s->stopped = true;
    // A running routine is destroyed when it next suspends (see Resume).
    if (!s->running) {
        s->AddRef();
        Finish(s);
        s->Release();
    }
}

void Scheduler::Park(RoutineState* s) {
    if (s->stopped) return;
    s->frame = Scheduler::CurrentFrame();
    s->AddRef();
    if (s->wait == RoutineState::Wait::Instruction && s->kind == YieldInstruction::Kind::FixedUpdate)
        g_fixedList.push_back(s);
    else if (s->wait == RoutineState::Wait::Instruction && s->kind == YieldInstruction::Kind::EndOfFrame)
        g_endOfFrameList.push_back(s);
    else
        g_frameList.push_back(s);
}

void Scheduler::Drain(std::vector<RoutineState*>& list, bool (*ready)(const RoutineState*)) {
    if (list.empty()) return;
    // Routines that park again while this batch runs go to the live list, for a later step.
    std::vector<RoutineState*> batch;
    batch.swap(list);
    for (RoutineState* s : batch) {
        if (s->finished || s->stopped) {
            s->Release();
        } else if (!ready(s)) {
            list.push_back(s);
        } else {
            Resume(s);
            s->Release();
        }
    }
}

void Scheduler::RunFixedStep() {
    Drain(g_fixedList, AlwaysReady);
}
void Scheduler::RunFrame() {
    Drain(g_frameList, FrameReady);
}
void Scheduler::RunEndOfFrame() {
    Drain(g_endOfFrameList, AlwaysReady);
}

int64_t Scheduler::CurrentFrame() {
    // Between frames the frame count already names the next frame: a wait begun there belongs to the
    // frame that just ended.
    return Player::InFrame() ? Time::frameCount() : Time::frameCount() - 1;
}

size_t Scheduler::WaitingCount() {
    return g_frameList.size() + g_fixedList.size() + g_endOfFrameList.size();
}

void Scheduler::Reset() {
    for (auto* list : {&g_frameList, &g_fixedList, &g_endOfFrameList}) {
        std::vector<RoutineState*> batch;
        batch.swap(*list);
        for (RoutineState* s : batch) {
            Stop(s);
            s->Release();
        }
    }
}

}  // namespace gh
