#pragma once
#include <tuple>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/object/Ref.h"
#include "engine/render/Cubemap.h"
#include "engine/render/LightmapData.h"
#include "engine/render/LightmapSettings.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/FieldValue.h"

namespace gh {

// The baked lighting of a scene loaded as a template. The authoring tool captures the scene's
// lightmaps, lightmap mode and the lightmap placement of its renderers and terrain into the fields
// (SaveData); when an instance is created the component installs them as the scene's whole lightmap
// list and puts every renderer back on its lightmap (SetUp).
class SceneLightmapData : public Behaviour {
    GH_OBJECT(SceneLightmapData, Behaviour)
public:
    // One renderer's place on the lightmaps.
    struct RendererInfo {
        Ref<Renderer> renderer;
        int lightmapIndex = -1;                   // into the scene's lightmap list
        Vector4 lightmapOffsetScale{1, 1, 0, 0};  // x, y scale; z, w offset
    };

    std::vector<RendererInfo> m_RendererInfo;
    std::vector<Ref<Texture2D>> lightmapCache;  // colour lightmaps, in list order
    Ref<Cubemap> skybox;
    Ref<ReflectionProbe> reflectionProbe;
    std::vector<LightmapData> lightmapData;  // built by SetUp, not stored
    LightmapSettings::LightmapsMode lightmapsMode = LightmapSettings::LightmapsMode::NonDirectional;
    Ref<gh::Terrain> terrain;
    RendererInfo terrainRendererInfo;  // its renderer stays none

    template <class B>
    static void Reflect(B& t) {
        t.Field("m_RendererInfo", &SceneLightmapData::m_RendererInfo)
            .Field("lightmapCache", &SceneLightmapData::lightmapCache)
            .Field("skybox", &SceneLightmapData::skybox)
            .Field("reflectionProbe", &SceneLightmapData::reflectionProbe)
            .Field("lightmapsMode", &SceneLightmapData::lightmapsMode)
            .Field("terrain", &SceneLightmapData::terrain)
            .Field("terrainRendererInfo", &SceneLightmapData::terrainRendererInfo)
            .Method("SetUp", &SceneLightmapData::SetUp)
            .Method("SaveData", &SceneLightmapData::SaveData);
    }

    // Installs the captured lighting: the mode, then one lightmap entry per cached colour lightmap as
    // the scene's whole list; the terrain and every living recorded renderer get their index and
    // scale-offset back. Runs when the component is created.
    void SetUp();
    // Authoring time: captures the scene's lightmap list and mode and the placement of the lightmapped
    // mesh renderers and the first terrain on this object and its active descendants; a reflection
    // probe and a sky given both make the probe show the sky.
    void SaveData();

protected:
    void Awake() override { SetUp(); }
};

template <>
struct FieldTraits<SceneLightmapData::RendererInfo> : RecordTraits<SceneLightmapData::RendererInfo> {
    using R = SceneLightmapData::RendererInfo;
    static auto Layout() {
        return std::make_tuple(RecordField<R, Ref<Renderer>>{"renderer", &R::renderer},
                               RecordField<R, int>{"lightmapIndex", &R::lightmapIndex},
                               RecordField<R, Vector4>{"lightmapOffsetScale", &R::lightmapOffsetScale});
    }
};

}  // namespace gh
