#pragma once
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Material.h"
#include "engine/scene/Behaviour.h"

namespace gh {

// Draws its object with its materials (nothing is drawn headless: cameras tell the object's render
// callbacks and record what they would draw). The shared materials are assets that many renderers
// may use; material() gives the renderer a copy of its own. Lightmapped renderers name their lightmap
// by index into the scene's lightmap list (-1: none) and place themselves on it by a scale and
// offset (x, y scale; z, w offset).
class Renderer : public Behaviour {
    GH_OBJECT(Renderer, Behaviour)
public:
    std::vector<Ref<Material>> sharedMaterials;
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1, 1, 0, 0};
    // Draw order among renderers: higher draws later, on top (kept as data; nothing is drawn).
    int sortingOrder = 0;

    template <class B>
    static void Reflect(B& t) {
        // Scripts reach the materials through members of their own (the first slot: sharedMaterial,
        // material); the lightmap's scale and offset are the scene's baked lighting, restored by it.
        t.Field("sharedMaterials", &Renderer::sharedMaterials, FieldAccess::TemplatesOnly)
            .Field("lightmapIndex", &Renderer::lightmapIndex)
            .Field("lightmapScaleOffset", &Renderer::lightmapScaleOffset, FieldAccess::TemplatesOnly)
            .Field("sortingOrder", &Renderer::sortingOrder);
    }

    // The first shared material, or null.
    Material* sharedMaterial() const;
    // Puts `m` in the first slot (adding one to an empty list).
    void SetSharedMaterial(Material* m);
    // The renderer's own instance of its first material: made on first use as a copy named
    // "<name> (Instance)", it takes the first slot and lives as long as the renderer. Null without
    // a first material.
    Material* material();
    // Own instances of every slot (made as for material()); empty slots stay null.
    std::vector<Material*> materials();

    // Enabled renderers of active objects, in the order they were enabled.
    static std::vector<Renderer*> EnabledRenderers();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Material* OwnInstance(size_t slot);
    std::vector<Ref<Material>> m_instances;  // the copies this renderer made
    static inline std::vector<Ref<Renderer>> s_enabled;
};

}  // namespace gh
