#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

// Delivers one event to the handlers of one object, or of the nearest object up the hierarchy that
// has one. Only live components count, and behaviours only while active and enabled. A handler that
// throws is logged and the others still run.
class ExecuteEvents {
public:
    template <class H>
    static bool CanHandle(const Component* c) {
        if (!c->IsAlive()) return false;
        if (c->IsBehaviour() && !static_cast<const Behaviour*>(c)->isActiveAndEnabled()) return false;
        return dynamic_cast<const H*>(c) != nullptr;
    }

    template <class H>
    static bool HasHandler(const SceneObject* go) {
        if (!Object::IsLive(go) || !go->activeInHierarchy()) return false;
        for (const Component* c : go->Components())
            if (CanHandle<H>(c)) return true;
        return false;
    }

    // Every handler of kind H on `go`; true when there was one.
    template <class H, class D>
    static bool Execute(SceneObject* go, D& data, void (H::*fn)(D&)) {
        if (!HasHandler<H>(go)) return false;
        Ref<SceneObject> keep(go);
        std::vector<Ref<Component>> targets;
        for (Component* c : go->Components())
            if (CanHandle<H>(c)) targets.emplace_back(c);
        for (const Ref<Component>& t : targets) {
            Component* c = t.Get();
            if (!c || !CanHandle<H>(c)) continue;
            H* h = dynamic_cast<H*>(c);
            World::CallHook([&] { (h->*fn)(data); });
        }
        return true;
    }

    // The object at or above `go` with a handler of kind H, or null.
    template <class H>
    static SceneObject* GetEventHandler(SceneObject* go) {
        for (Transform* t = Object::IsLive(go) ? go->transform() : nullptr; t; t = t->parent())
            if (HasHandler<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }

    // Executes on GetEventHandler<H>(go); returns that object (null when none).
    template <class H, class D>
    static SceneObject* ExecuteHierarchy(SceneObject* go, D& data, void (H::*fn)(D&)) {
        SceneObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, data, fn);
        return target;
    }
};

}  // namespace gh
