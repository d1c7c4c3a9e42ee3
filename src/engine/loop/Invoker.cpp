#include "engine/loop/Invoker.h"

#include <algorithm>

#include "engine/loop/Routine.h"
#include "engine/loop/Time.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/World.h"

namespace gh {

void Invoker::Add(Behaviour* owner, std::function<void()> fn, float seconds) {
    if (!Object::IsLive(owner) || !fn) return;
    s_entries.push_back({Ref<Behaviour>(owner), std::move(fn), Time::TimeAsDouble() + std::max(0.0f, seconds),
                         Scheduler::CurrentFrame()});
}

void Invoker::Cancel(const Behaviour* owner) {
    for (auto& e : s_entries)
        if (e.owner.Get() == owner) e.fn = nullptr;
    if (s_running)
        for (auto& e : *s_running)
            if (e.owner.Get() == owner) e.fn = nullptr;
}

bool Invoker::Has(const Behaviour* owner) {
    return std::any_of(s_entries.begin(), s_entries.end(),
                       [owner](const Entry& e) { return e.fn && e.owner.Get() == owner; });
}

void Invoker::RunDue() {
    if (s_entries.empty()) return;
    std::vector<Entry> batch;
    batch.swap(s_entries);
    s_running = &batch;
    double now = Time::TimeAsDouble();
    int64_t frame = Time::frameCount();
    for (size_t i = 0; i < batch.size(); ++i) {
        Entry& e = batch[i];
        if (!e.fn || !e.owner) continue;
        if (e.frame >= frame || now < e.due - 1e-6) {
            s_entries.push_back(std::move(e));
            continue;
        }
        std::function<void()> fn = std::move(e.fn);
        e.fn = nullptr;
        World::CallHook(fn);
    }
    s_running = nullptr;
}

void Invoker::Reset() {
    s_entries.clear();
    s_running = nullptr;
}

}  // namespace gh
