#pragma once
#include <cstdint>
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/Ref.h"

namespace gh {

// Owns the memory of every engine object. Keeps the deferred-destroy queue and the list of dead
// objects whose memory is freed at the frame's safe point.
class ObjectRegistry {
public:
    static size_t LiveCount();
    static size_t DeadCount() { return Dead().size(); }

    // The deferred-destroy step: destroys every queued object whose delay has passed.
    static void RunDeferredDestroys(double now);
    static bool IsDestroyQueued(const Object* obj);
    // The safe point: frees the memory of every dead object.
    static void FreeDead();
    // Destroys and frees everything (engine reset, shutdown). Objects are killed without hooks.
    static void FreeAll();

    // Used by Object.
    static void Register(Object* obj);
    static void Unregister(Object* obj);
    static void QueueDestroy(Object* obj, double due);
    static void MarkDead(Object* obj);
    static uint64_t NextId();

private:
    struct Pending {
        Ref<Object> obj;
        double due;
    };
    static std::vector<Object*>& Live();
    static std::vector<Object*>& Dead();
    static std::vector<Pending>& Queue();
};

}  // namespace gh
