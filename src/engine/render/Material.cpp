#include "engine/render/Material.h"

namespace gh {

Material* Material::Copy(const Material& s) {
    auto* m = new Material(s.m_shader);
    m->SetName(s.GetName());
    m->m_floats = s.m_floats;
    m->m_vectors = s.m_vectors;
    m->m_colors = s.m_colors;
    m->m_textures = s.m_textures;
    m->renderQueue = s.renderQueue;
    return m;
}

float Material::GetFloat(std::string_view name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

Vector4 Material::GetVector(std::string_view name) const {
    auto it = m_vectors.find(name);
    return it == m_vectors.end() ? Vector4() : it->second;
}

Color Material::GetColor(std::string_view name) const {
    auto it = m_colors.find(name);
    return it == m_colors.end() ? Color::white() : it->second;
}

Texture2D* Material::GetTexture(std::string_view name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second.Get();
}

bool Material::HasProperty(std::string_view name) const {
    return m_floats.count(name) || m_vectors.count(name) || m_colors.count(name) || m_textures.count(name);
}

}  // namespace gh
