/*
 * Checks both directions of a scene's baked lighting: capture into the component and restore from
 * it. Creating an instance restores at once, SetUp repeats that on demand, and SaveData captures.
 * The lightmap list and mode are global, so each test has to install or clear them in the right
 * order around creating the component.
 */
#include "scene/SceneLightmapData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LightmapFixture.h"

namespace gh {
namespace {

using test::LightmapTest;
using Mode = LightmapSettings::LightmapsMode;

TEST_F(LightmapTest, SceneRestoreReplacesTheWholeListAndPutsRenderersBack) {
    // Five entries are more than the three that the template holds, so a restore that only
    // overwrote the front of the list would leave two behind.
    InstallScene(5);
    SceneObject* level = SceneObject::Instantiate(SceneTemplate());
    EXPECT_EQ(SceneList(), (std::vector<std::string>{"baked0/-", "baked1/-", "baked2/-"}));
    EXPECT_EQ(LightmapSettings::lightmapsMode(), Mode::NonDirectional);
    auto* rock = In<MeshRenderer>(level, "Rock");
    EXPECT_EQ(rock->lightmapIndex, 1);
    EXPECT_EQ(rock->lightmapScaleOffset, Vector4(0.5f, 0.5f, 0, 0.5f));
    EXPECT_EQ(In<MeshRenderer>(level, "Tree")->lightmapIndex, 0);
    auto* ground = In<Terrain>(level, "Ground");
    EXPECT_EQ(ground->lightmapIndex, 2);
    EXPECT_EQ(ground->lightmapScaleOffset, Vector4(1, 1, 0, 0));
    EXPECT_EQ(level->GetComponent<SceneLightmapData>()->lightmapData.size(), 3u);
}

TEST_F(LightmapTest, RestoreSkipsRenderersThatAreGone) {
    SceneObject* level = SceneObject::Instantiate(SceneTemplate());
    // The component still holds a record for Rock. Meeting it must not keep Tree from being
    // restored.
    Object::DestroyImmediate(level->transform()->Find("Rock")->gameObject());
    auto* tree = In<MeshRenderer>(level, "Tree");
    // A wrong index and an empty list make sure that the values checked below come from the second
    // restore, not from the one at creation.
    tree->lightmapIndex = 7;
    LightmapSettings::SetLightmaps({});
    // Run again on demand ("SetUp"), it restores what changed since.
    level->GetComponent<SceneLightmapData>()->SetUp();
    EXPECT_EQ(tree->lightmapIndex, 0);
    EXPECT_EQ(SceneList().size(), 3u);
}

TEST_F(LightmapTest, CaptureTakesTheScenesLightingAndTheLitRenderers) {
    InstallScene(2);
    LightmapSettings::SetLightmapsMode(Mode::CombinedDirectional);
    SceneObject* level = SceneObject::Create("Level");
    // Added, it restores its empty capture at once; the scene's lighting comes back after.
    auto* data = level->AddComponent<SceneLightmapData>();
    InstallScene(2);
    auto child = [&](const char* name, int index) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetParent(level->transform());
        auto* r = go->AddComponent<MeshRenderer>();
        r->lightmapIndex = index;
        r->lightmapScaleOffset = {0.5f, 0.5f, 0, 0};
        return go;
    };
    // Index -1 means no lightmap, so Unlit is left out of the capture. Off has a valid index but
    // is inactive, which excludes it as well.
    child("Lit", 1);
    child("Unlit", -1);
    child("Off", 0)->SetActive(false);
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform()->SetParent(level->transform());
    auto* terrain = ground->AddComponent<Terrain>();
    terrain->lightmapIndex = 1;
    terrain->lightmapScaleOffset = {2, 2, 0, 0};
    auto* probe = level->AddComponent<ReflectionProbe>();
    data->reflectionProbe = probe;

    data->SaveData();
    ASSERT_EQ(data->lightmapCache.size(), 2u);
    EXPECT_EQ(data->lightmapCache[1]->GetName(), "scene1");
    ASSERT_EQ(data->m_RendererInfo.size(), 1u) << "lit renderers of active objects only";
    EXPECT_EQ(data->m_RendererInfo[0].renderer->GetName(), "Lit");
    EXPECT_EQ(data->m_RendererInfo[0].lightmapIndex, 1);
    EXPECT_EQ(data->terrain.Get(), terrain);
    EXPECT_EQ(data->terrainRendererInfo.lightmapIndex, 1);
    EXPECT_EQ(data->terrainRendererInfo.lightmapOffsetScale, Vector4(2, 2, 0, 0));
    EXPECT_EQ(data->lightmapsMode, Mode::CombinedDirectional);
    EXPECT_EQ(probe->mode, ReflectionProbe::ReflectionProbeMode::Baked) << "no sky, no change";

    // With a sky assigned, a second save switches the probe to a custom texture and hands it the
    // sky.
    auto* sky = new Cubemap();
    data->skybox = sky;
    data->SaveData();
    EXPECT_EQ(probe->mode, ReflectionProbe::ReflectionProbeMode::Custom);
    EXPECT_EQ(probe->customBakedTexture.Get(), sky);

    // What was captured comes back through a template of it.
    SceneObject* again = SceneObject::Instantiate(level);
    // Instantiating has already restored once, so the list is emptied again to test the explicit
    // call. The directional maps come back as "-", since the capture keeps only the colour ones.
    LightmapSettings::SetLightmaps({});
    again->GetComponent<SceneLightmapData>()->SetUp();
    EXPECT_EQ(SceneList(), (std::vector<std::string>{"scene0/-", "scene1/-"}));
}

}  // namespace
}  // namespace gh
