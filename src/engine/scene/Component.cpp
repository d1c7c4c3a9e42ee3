#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace gh {

Transform* Component::transform() const {
    return m_gameObject ? m_gameObject->transform() : nullptr;
}

const std::string& Component::GetName() const {
    static const std::string empty;
    return m_gameObject ? m_gameObject->GetName() : empty;
}

void Component::SetName(std::string name) {
    if (m_gameObject) m_gameObject->SetName(std::move(name));
}

void Component::OnDestroyObject() {
    // Destroyed on its own (not with its object): leave the object's list.
    if (m_gameObject && !m_gameObject->IsBeingDestroyed()) m_gameObject->Detach(this);
}

}  // namespace gh
