#pragma once
#include <cstdint>
#include <string>

#include "engine/object/HideFlags.h"
#include "engine/object/TypeInfo.h"

namespace gh {

class Object;

namespace detail {
// Shared between an object and every Ref to it. `object` is cleared when the object is destroyed, so
// a Ref never follows a stale pointer; the cell itself lives until the last Ref lets it go.
struct ObjectCell {
    Object* object;
    uint32_t refs;
};
}  // namespace detail

// Base of everything the engine can destroy: scene objects, components and assets.
//
// Lifetime: objects are created with `new` through their owners (SceneObject::Create, AddComponent,
// asset loaders) and registered here. Destroy() defers to the end of the frame; DestroyImmediate() runs
// the object's destroy work at once. Either way the memory is freed only at the frame's safe point
// (ObjectRegistry::FreeDead), so code of an object that destroys itself never runs on freed memory.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static const TypeInfo& StaticType() {
        static const TypeInfo info{"Object", nullptr};
        return info;
    }
    virtual const TypeInfo& GetType() const { return StaticType(); }
    const char* GetTypeName() const { return GetType().name; }
    template <class T>
    bool Is() const {
        return GetType().IsA(T::StaticType());
    }
    template <class T>
    T* As() {
        return Is<T>() ? static_cast<T*>(this) : nullptr;
    }
    template <class T>
    const T* As() const {
        return Is<T>() ? static_cast<const T*>(this) : nullptr;
    }

    // Never reused within a process.
    uint64_t GetInstanceID() const { return m_id; }
    // Components answer their scene object's name.
    virtual const std::string& GetName() const { return m_name; }
    virtual void SetName(std::string name) { m_name = std::move(name); }

    // False once destroyed (immediately, or at the deferred-destroy step of its frame).
    bool IsAlive() const { return m_cell->object != nullptr; }
    // True from the start of its destroy work (hooks running) until it is dead.
    bool IsBeingDestroyed() const { return m_destroying; }

    // Deferred destruction at the end of the frame (after `delay` seconds of scaled time when given).
    static void Destroy(Object* obj, float delay = 0.0f);
    static void DestroyImmediate(Object* obj);
    // Null and destroyed objects compare as "none", like the engine's scripts expect.
    static bool IsLive(const Object* obj) { return obj && obj->IsAlive(); }

    detail::ObjectCell* Cell() const { return m_cell; }

    // Set by code that makes objects for itself (reflection cameras, render textures).
    HideFlags hideFlags = HideFlags::None;

protected:
    // Whether Destroy may take this object (a transform may not be destroyed on its own).
    virtual bool CanDestroy() const { return true; }
    // The object's own destroy work (hooks, unlinking). Runs once; afterwards the object is dead.
    virtual void OnDestroyObject() {}
    // Marks this object dead and hands its memory to the registry's free list.
    void Kill();
    bool m_destroying = false;

private:
    friend class ObjectRegistry;
    friend class SceneObject;
    friend class World;
    detail::ObjectCell* m_cell;
    uint64_t m_id;
    std::string m_name;
    size_t m_registryIndex = 0;
};

}  // namespace gh
