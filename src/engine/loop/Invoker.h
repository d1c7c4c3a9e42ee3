#pragma once
#include <functional>
#include <vector>

#include "engine/object/Ref.h"

namespace gh {

class Behaviour;

// Delayed calls of behaviours (Behaviour::Invoke). They run at the frame's routine step once their
// scaled time has passed, even while the object is inactive; a destroyed owner cancels them.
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
    };
    static inline std::vector<Entry> s_entries;
    static inline std::vector<Entry>* s_running = nullptr;  // the batch RunDue is calling
};

}  // namespace gh
