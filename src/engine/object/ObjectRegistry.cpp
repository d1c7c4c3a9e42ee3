/*
 * Tracks objects from registration to deletion in static lists. A queued destroy waits for its due
 * time, then DestroyImmediate runs and Kill moves the object from the live to the dead list, where
 * it stays until FreeDead deletes it. Nothing here locks, so calls must come from one thread.
 */
#include "engine/object/ObjectRegistry.h"

#include <algorithm>

namespace gh {

namespace {
uint64_t g_nextId = 1;
}

std::vector<Object*>& ObjectRegistry::Live() {
    static std::vector<Object*> v;
    return v;
}
std::vector<Object*>& ObjectRegistry::Dead() {
    static std::vector<Object*> v;
    return v;
}
std::vector<ObjectRegistry::Pending>& ObjectRegistry::Queue() {
    static std::vector<Pending> v;
    return v;
}

uint64_t ObjectRegistry::NextId() {
    return g_nextId++;
}

size_t ObjectRegistry::LiveCount() {
    return Live().size();
}

void ObjectRegistry::Register(Object* obj) {
    auto& live = Live();
    obj->m_registryIndex = live.size();
    live.push_back(obj);
}

void ObjectRegistry::Unregister(Object* obj) {
    auto& live = Live();
    size_t i = obj->m_registryIndex;
    if (i < live.size() && live[i] == obj) {
        // Fills the gap with the last object: removing A from [A, B, C] gives [C, B], with C's
        // index now 0.
        live[i] = live.back();
        live[i]->m_registryIndex = i;
        live.pop_back();
    }
}

void ObjectRegistry::MarkDead(Object* obj) {
    Unregister(obj);
    Dead().push_back(obj);
}

void ObjectRegistry::QueueDestroy(Object* obj, double due) {
    for (auto& p : Queue())
        if (p.obj.Get() == obj) {
            // Asking twice keeps the earlier time: due 5, then 3, then 8 stays at 3.
            p.due = std::min(p.due, due);
            return;
        }
    Queue().push_back({Ref<Object>(obj), due});
}

bool ObjectRegistry::IsDestroyQueued(const Object* obj) {
    for (auto& p : Queue())
        if (p.obj.Get() == obj) return true;
    return false;
}

void ObjectRegistry::RunDeferredDestroys(double now) {
    auto& q = Queue();
    if (q.empty()) return;
    // Destroy hooks may queue more destroys: those wait for the next frame's step.
    std::vector<Pending> batch;
    batch.swap(q);
    for (auto& p : batch) {
        // An earlier hook in this batch may have destroyed it already.
        if (!p.obj) continue;
        if (p.due > now + 1e-9) {
            q.push_back(std::move(p));
            continue;
        }
        Object::DestroyImmediate(p.obj.Get());
    }
}

void ObjectRegistry::FreeDead() {
    auto& dead = Dead();
    // A destructor that kills other objects refills the list, so this repeats until it stays
    // empty.
    while (!dead.empty()) {
        std::vector<Object*> batch;
        batch.swap(dead);
        for (Object* o : batch) delete o;
    }
}

void ObjectRegistry::FreeAll() {
    Queue().clear();
    auto& live = Live();
    while (!live.empty()) {
        Object* o = live.back();
        o->m_destroying = true;
        // Kill takes the object off the live list, which ends this loop.
        o->Kill();
    }
    FreeDead();
}

}  // namespace gh
