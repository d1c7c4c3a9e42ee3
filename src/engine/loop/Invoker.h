#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/object/Ref.h"

namespace gh {

class Behaviour;

// Delayed calls of behaviours (Behaviour::Invoke). They run at the frame's routine step once their
// scaled time has passed, even while the object is inactive, soonest first (in the order they were
// made when due together); a destroyed owner cancels them. They wait in a heap by due time, so a frame
// in which none is due costs nothing per waiting call.
class Invoker {
public:
    static void Add(Behaviour* owner, std::function<void()> fn, float seconds);
    static void Cancel(const Behaviour* owner);
    static bool Has(const Behaviour* owner);
    static void RunDue();
    static void Reset();

private:
    struct Entry {
        Ref<Behaviour> owner;
        std::function<void()> fn;
        double due;
        int64_t frame;
        uint64_t seq;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due > b.due || (a.due == b.due && a.seq > b.seq);
        }
    };
    static void Push(Entry e);
    static void DropCancelled();
    static inline std::vector<Entry> s_entries;  // a heap: the soonest on top
    static inline uint64_t s_seq = 0;
    static inline size_t s_cancelled = 0;                   // entries of the heap without a call any more
    static inline std::vector<Entry>* s_running = nullptr;  // the due calls RunDue is making
};

}  // namespace gh
