#include "engine/loop/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/Behaviour.h"

namespace gh {

using detail::RoutineState;

namespace {
// Routines waiting for the next frame, for a nested routine or an async operation, for the fixed step
// and for the end of the frame; routines waiting for scaled or real seconds sit in heaps ordered by
// their due time, so a frame in which no wait is due looks at none of them. Each entry holds one count
// of its state.
std::vector<RoutineState*> g_frameList;  // the next frame
std::vector<RoutineState*> g_waitList;   // a nested routine or an async operation
std::vector<RoutineState*> g_fixedList;
std::vector<RoutineState*> g_endOfFrameList;

struct Timed {
    double due;
    uint64_t seq;
    RoutineState* state;
};
struct Later {
    bool operator()(const Timed& a, const Timed& b) const {
        return a.due > b.due || (a.due == b.due && a.seq > b.seq);
    }
};
std::vector<Timed> g_scaled, g_real;
// Entries of the heaps whose routine ended before its time came: dropped when they come up, or all
// at once when they make up half of the heaps.
size_t g_deadTimed = 0;
uint64_t g_parkSeq = 0;

// A wait begun in a frame never ends in that frame.
bool ParkedBefore(const RoutineState* s) {
    return s->frame < Time::frameCount();
}

bool FrameReady(const RoutineState* s) {
    switch (s->wait) {
        case RoutineState::Wait::Nested:
            return !s->child || s->child->finished || s->child->stopped;
        case RoutineState::Wait::Async:
            return !s->op || s->op->IsDone();
        case RoutineState::Wait::Instruction:
            break;
    }
    return ParkedBefore(s);
}
bool AlwaysReady(const RoutineState*) {
    return true;
}

bool Gone(const RoutineState* s) {
    return s->finished || s->stopped;
}

// Moves the routines of `heap` whose time has come into `ready`.
void PopDue(std::vector<Timed>& heap, double now, std::vector<RoutineState*>& ready) {
    std::vector<Timed> early;  // due, but parked in this very frame
    while (!heap.empty() && now >= heap.front().due - 1e-6) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        Timed t = heap.back();
        heap.pop_back();
        if (Gone(t.state)) {
            --g_deadTimed;
            t.state->timed = false;
            t.state->Release();
        } else if (!ParkedBefore(t.state)) {
            early.push_back(t);
        } else {
            t.state->timed = false;
            ready.push_back(t.state);
        }
    }
    for (const Timed& t : early) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), Later{});
    }
}

void DropDeadTimed() {
    for (std::vector<Timed>* heap : {&g_scaled, &g_real}) {
        std::erase_if(*heap, [](const Timed& t) {
            if (!Gone(t.state)) return false;
            t.state->timed = false;
            t.state->Release();
            return true;
        });
        std::make_heap(heap->begin(), heap->end(), Later{});
    }
    g_deadTimed = 0;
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
    if (s->timed) ++g_deadTimed;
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
    s->parkSeq = ++g_parkSeq;
    s->AddRef();
    const bool instruction = s->wait == RoutineState::Wait::Instruction;
    if (instruction && (s->kind == YieldInstruction::Kind::ScaledSeconds ||
                        s->kind == YieldInstruction::Kind::RealSeconds)) {
        std::vector<Timed>& heap = s->kind == YieldInstruction::Kind::ScaledSeconds ? g_scaled : g_real;
        s->timed = true;
        heap.push_back({s->due, s->parkSeq, s});
        std::push_heap(heap.begin(), heap.end(), Later{});
        if (g_deadTimed > 64 && 2 * g_deadTimed > g_scaled.size() + g_real.size()) DropDeadTimed();
    } else if (instruction && s->kind == YieldInstruction::Kind::FixedUpdate) {
        g_fixedList.push_back(s);
    } else if (instruction && s->kind == YieldInstruction::Kind::EndOfFrame) {
        g_endOfFrameList.push_back(s);
    } else if (instruction) {
        g_frameList.push_back(s);
    } else {
        g_waitList.push_back(s);
    }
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
    // In this order: the next frame; the times that have come, soonest first; nested routines and
    // async operations (a parent whose nested routine ended earlier in this step goes on in it).
    Drain(g_frameList, FrameReady);
    std::vector<RoutineState*> timed;
    PopDue(g_scaled, Time::TimeAsDouble(), timed);
    PopDue(g_real, Time::RealtimeAsDouble(), timed);
    for (RoutineState* s : timed) {
        // One resumed before it may have stopped it.
        if (!Gone(s)) Resume(s);
        s->Release();
    }
    Drain(g_waitList, FrameReady);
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
    return g_frameList.size() + g_waitList.size() + g_fixedList.size() + g_endOfFrameList.size() +
           g_scaled.size() + g_real.size() - g_deadTimed;
}

void Scheduler::Reset() {
    for (auto* list : {&g_frameList, &g_waitList, &g_fixedList, &g_endOfFrameList}) {
        std::vector<RoutineState*> batch;
        batch.swap(*list);
        for (RoutineState* s : batch) {
            Stop(s);
            s->Release();
        }
    }
    for (std::vector<Timed>* heap : {&g_scaled, &g_real}) {
        std::vector<Timed> batch;
        batch.swap(*heap);
        for (const Timed& t : batch) {
            Stop(t.state);
            t.state->timed = false;
            t.state->Release();
        }
    }
    g_deadTimed = 0;
}

}  // namespace gh
