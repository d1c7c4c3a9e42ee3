/*
 * Manages a renderer's materials and the static list of enabled renderers. OnEnable and OnDisable
 * maintain that list, and EnabledRenderers hands out a copy, so callers can loop while renderers
 * switch on or off.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"

namespace gh {

Material* Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front().Get();
}

void Renderer::SetSharedMaterial(Material* m) {
    if (sharedMaterials.empty())
        sharedMaterials.emplace_back(m);
    else
        sharedMaterials.front() = m;
}

// The copy replaces the shared material in its slot, so the next call finds it in m_instances and
// returns it instead of copying again. Two slots naming the same material get separate copies, and
// assigning another material to a slot leads to a new copy on the next call.
Material* Renderer::OwnInstance(size_t slot) {
    if (slot >= sharedMaterials.size()) return nullptr;
    Material* shared = sharedMaterials[slot].Get();
    if (!shared) return nullptr;
    for (const Ref<Material>& own : m_instances)
        if (own.Get() == shared) return shared;
    Material* copy = Material::Copy(*shared);
    copy->SetName(shared->GetName() + " (Instance)");
    m_instances.emplace_back(copy);
    sharedMaterials[slot] = copy;
    return copy;
}

Material* Renderer::material() {
    return OwnInstance(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    for (size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(OwnInstance(i));
    return out;
}

std::vector<Renderer*> Renderer::EnabledRenderers() {
    std::vector<Renderer*> out;
    out.reserve(s_enabled.size());
    for (const Ref<Renderer>& r : s_enabled)
        if (r) out.push_back(r.Get());
    return out;
}

void Renderer::OnEnable() {
    s_enabled.emplace_back(this);
}

void Renderer::OnDisable() {
    // Dead entries (objects freed without hooks by an engine reset) go at the same time.
    std::erase_if(s_enabled, [this](const Ref<Renderer>& r) { return !r || r.Get() == this; });
}

void Renderer::OnDestroy() {
    // Only copies made here are destroyed; shared assets stay alive.
    for (const Ref<Material>& own : m_instances)
        if (own) Object::Destroy(own.Get());
    m_instances.clear();
}

}  // namespace gh
