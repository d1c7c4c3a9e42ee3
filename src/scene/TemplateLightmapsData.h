#pragma once
#include <tuple>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldValue.h"

namespace gh {

// The baked lighting of a small template added to a scene that has lightmaps of its own: when an
// instance is created, the template's lightmaps are appended behind the scene's and its renderers
// and terrains point at the appended copies (every instance appends again). The lightmap mode stays.
class TemplateLightmapsData : public Behaviour {
    GH_OBJECT(TemplateLightmapsData, Behaviour)
public:
    // One renderer's or terrain's place on the template's own lightmaps (a renderer wins over a
    // terrain in the same record).
    struct RendererInfo {
        Ref<gh::Terrain> terrain;
        Ref<Renderer> renderer;
        int lightmapIndex = -1;                   // into m_LightmapsColor
        Vector4 lightmapOffsetScale{1, 1, 0, 0};  // x, y scale; z, w offset
    };

    std::vector<RendererInfo> m_RendererInfo;
    std::vector<Ref<Texture2D>> m_LightmapsColor;
    std::vector<Ref<Texture2D>> _lightmaps;  // directional lightmaps, paired by index

    template <class B>
    static void Reflect(B& t) {
        t.Field("m_RendererInfo", &TemplateLightmapsData::m_RendererInfo)
            .Field("m_LightmapsColor", &TemplateLightmapsData::m_LightmapsColor)
            .Field("_lightmaps", &TemplateLightmapsData::_lightmaps);
    }

protected:
    void Awake() override;
};

template <>
struct FieldTraits<TemplateLightmapsData::RendererInfo> : RecordTraits<TemplateLightmapsData::RendererInfo> {
    using R = TemplateLightmapsData::RendererInfo;
    static auto Layout() {
        return std::make_tuple(RecordField<R, Ref<gh::Terrain>>{"terrain", &R::terrain},
                               RecordField<R, Ref<Renderer>>{"renderer", &R::renderer},
                               RecordField<R, int>{"lightmapIndex", &R::lightmapIndex},
                               RecordField<R, Vector4>{"lightmapOffsetScale", &R::lightmapOffsetScale});
    }
};

}  // namespace gh
