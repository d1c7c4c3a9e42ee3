/*
 * Keeps delayed calls in a heap ordered by due time, then by order of creation, and makes the due
 * ones once per frame. Cancel only empties an entry's function, which leaves the heap order
 * intact; RunDue or DropCancelled removes the entry later, and s_cancelled has to follow each such
 * step.
 */
#include "engine/loop/Invoker.h"

#include <algorithm>

#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace gh {

void Invoker::Push(Entry e) {
    s_entries.push_back(std::move(e));
    std::push_heap(s_entries.begin(), s_entries.end(), Later{});
}

void Invoker::Add(Behaviour* owner, std::function<void()> fn, float seconds) {
    if (!Object::IsLive(owner) || !fn) return;
    Push({Ref<Behaviour>(owner), std::move(fn), Time::TimeAsDouble() + std::max(0.0f, seconds),
          Scheduler::CurrentFrame(), ++s_seq});
    // Sweeps only when more than 64 entries are cancelled and they exceed half the heap: 65 of 129
    // triggers it, 65 of 130 does not.
    if (s_cancelled > 64 && 2 * s_cancelled > s_entries.size()) DropCancelled();
}

void Invoker::Cancel(const Behaviour* owner) {
    for (auto& e : s_entries)
        if (e.fn && e.owner.Get() == owner) {
            e.fn = nullptr;
            ++s_cancelled;
        }
    // Calls RunDue has already taken out are no longer in the heap, so they are emptied here and
    // not counted.
    if (s_running)
        for (auto& e : *s_running)
            if (e.owner.Get() == owner) e.fn = nullptr;
}

bool Invoker::Has(const Behaviour* owner) {
    return std::any_of(s_entries.begin(), s_entries.end(),
                       [owner](const Entry& e) { return e.fn && e.owner.Get() == owner; });
}

void Invoker::DropCancelled() {
    std::erase_if(s_entries, [](const Entry& e) { return !e.fn; });
    std::make_heap(s_entries.begin(), s_entries.end(), Later{});
    s_cancelled = 0;
}

void Invoker::RunDue() {
    const double now = Time::TimeAsDouble();
    const int64_t frame = Time::frameCount();
    // Take out what is due first: calls made by these calls wait for a later frame.
    std::vector<Entry> due, early;
    while (!s_entries.empty() && now >= s_entries.front().due - 1e-6) {
        std::pop_heap(s_entries.begin(), s_entries.end(), Later{});
        Entry e = std::move(s_entries.back());
        s_entries.pop_back();
        if (!e.fn) {
            --s_cancelled;
            continue;
        }
        // Made in this very frame: never runs in it.
        (e.frame >= frame ? early : due).push_back(std::move(e));
    }
    // Put back only after the loop, which would otherwise pop the same early entry forever.
    for (Entry& e : early) Push(std::move(e));
    s_running = &due;
    for (size_t i = 0; i < due.size(); ++i) {
        // An earlier call may have cancelled this one or destroyed its owner.
        if (!due[i].fn || !due[i].owner) continue;
        // Moved to a local first, since the call may cancel its own owner and so clear due[i].fn
        // while it runs.
        std::function<void()> fn = std::move(due[i].fn);
        due[i].fn = nullptr;
        World::CallHook(fn);
    }
    s_running = nullptr;
}

void Invoker::Reset() {
    s_entries.clear();
    s_cancelled = 0;
    s_running = nullptr;
}

}  // namespace gh
