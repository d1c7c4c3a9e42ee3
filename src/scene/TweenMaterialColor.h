#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/math/Color.h"
#include "engine/object/Ref.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// Flashes a model: tweens a colour property of its skinned meshes' materials to a colour and back.
// The materials are collected (the renderers' own instances of their first material, when they have
// the property) whenever a flash names another property than the last one; a collected material
// keeps its colour of that moment as the colour it returns to.
class TweenMaterialColor : public Behaviour {
    GH_OBJECT(TweenMaterialColor, Behaviour)
public:
    // Tweens every collected material's `colorProperty` to (r, g, b, 1) over `tweenTime` seconds and
    // back to its collected colour over as long again. Ignored while a flash runs.
    void Init(const std::string& colorProperty, float r, float g, float b, float tweenTime);

    // Flash sequences still running; a sequence killed before its end counts as ended.
    int sequenceCount() const { return m_sequenceCount; }
    size_t collectedCount() const { return m_materials.size(); }

private:
    void Collect(const std::string& colorProperty);

    // By the material's instance id.
    std::map<uint64_t, Ref<Material>> m_materials;
    std::map<uint64_t, Color> m_materialColor;
    std::optional<std::string> m_colorProperty;  // none until the first collection
    int m_sequenceCount = 0;
};

}  // namespace gh
