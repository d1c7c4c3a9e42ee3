#pragma once
#include "engine/object/Ref.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace gh {

// Lazy singleton of a manager that lives as a component: an access while no live instance is stored
// finds an active T in the loaded scenes, or creates a root object named exactly after T and adds one
// (its creation hook runs before the access returns, and may itself reach Instance). A destroyed
// instance counts as none, so the next access finds or creates a fresh one. Main thread only.
template <class T>
class ComponentSingletion : public Behaviour {
public:
    static T* Instance() {
        if (!m_instance) m_instance = World::FindObjectOfType<T>();
        if (!m_instance) {
            SceneObject* go = SceneObject::Create(T::StaticType().name);
            T* created = go->AddComponent<T>();
            // The creation hook may already have stored an instance through a nested access.
            if (!m_instance) m_instance = created;
        }
        return m_instance.Get();
    }
    // The stored instance without finding or creating one (null when none is alive).
    static T* Existing() { return m_instance.Get(); }

private:
    static inline Ref<T> m_instance;
};

}  // namespace gh
