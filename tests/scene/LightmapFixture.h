/*
 * Shared set-up for tests of baked lighting. It can install a known list of scene lightmaps, build
 * a level template or a prop template whose renderers and terrains refer to lightmaps by index,
 * and read the scene's list back as text for comparison. The templates are parsed from JSON first
 * and get their textures in code afterwards, so an index in the JSON only has a meaning once the
 * builder has returned.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/LightmapSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "scene/SceneLightmapData.h"
#include "scene/SceneRegistration.h"
#include "scene/TemplateLightmapsData.h"
#include "support/EngineFixture.h"

namespace gh::test {

// Scenes and templates with baked lighting. Lightmaps are small textures told apart by name.
class LightmapTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterSceneComponents();
    }
    static Texture2D* Map(const std::string& name) {
        auto* t = new Texture2D(2, 2);
        t->SetName(name);
        return t;
    }
    // The names of the scene's colour and directional lightmaps, "color/dir" per entry.
    static std::vector<std::string> SceneList() {
        // A missing texture is written as "-", so an entry with colour only reads "baked0/-" and
        // an installed one "scene0/sdir0".
        std::vector<std::string> out;
        for (const LightmapData& e : LightmapSettings::lightmaps())
            out.push_back((e.lightmapColor ? e.lightmapColor->GetName() : "-") + "/" +
                          (e.lightmapDir ? e.lightmapDir->GetName() : "-"));
        return out;
    }
    // Replaces the whole list and the mode. With n = 2 the scene holds "scene0/sdir0" and
    // "scene1/sdir1"; with n = 0 the list is empty.
    static void InstallScene(int n) {
        std::vector<LightmapData> list;
        for (int i = 0; i < n; ++i)
            list.push_back({Map("scene" + std::to_string(i)), Map("sdir" + std::to_string(i))});
        LightmapSettings::SetLightmaps(list);
        LightmapSettings::SetLightmapsMode(LightmapSettings::LightmapsMode::CombinedDirectional);
    }
    // A scene template: a root with the lighting data, two lit renderers and a terrain.
    SceneObject* SceneTemplate() {
        // Rock, Tree and Ground use the indices 1, 0 and 2, deliberately not in list order, so
        // that mixing up an entry's position with its index shows.
        SceneObject* t =
            TemplateIO::LoadTemplate(R"({"format": "gamehost.template/1", "root": {"name": "Level",
          "components": [{"type": "SceneLightmapData", "fields": {
            "lightmapsMode": 0,
            "m_RendererInfo": [
              {"renderer": {"ref": "Rock", "component": "MeshRenderer"}, "lightmapIndex": 1,
               "lightmapOffsetScale": [0.5, 0.5, 0, 0.5]},
              {"renderer": {"ref": "Tree", "component": "MeshRenderer"}, "lightmapIndex": 0,
               "lightmapOffsetScale": [0.25, 0.25, 0.75, 0]}],
            "terrain": {"ref": "Ground", "component": "Terrain"},
            "terrainRendererInfo": {"lightmapIndex": 2, "lightmapOffsetScale": [1, 1, 0, 0]}}}],
          "children": [{"name": "Rock", "components": [{"type": "MeshRenderer"}]},
                       {"name": "Tree", "components": [{"type": "MeshRenderer"}]},
                       {"name": "Ground", "components": [{"type": "Terrain"}]}]}})");
        EXPECT_NE(t, nullptr);
        // One texture for each index used above. Keep at least three here, or the terrain's index
        // 2 points past the end.
        t->GetComponent<SceneLightmapData>()->lightmapCache = {Map("baked0"), Map("baked1"), Map("baked2")};
        return t;
    }
    // A small template with two lightmaps of its own, a lit renderer and a lit terrain.
    SceneObject* PropTemplate() {
        // The entries cover a renderer alone, a terrain alone, and one entry naming both on the
        // same object. The last gives no lightmapOffsetScale and so relies on the field's default.
        SceneObject* t =
            TemplateIO::LoadTemplate(R"({"format": "gamehost.template/1", "root": {"name": "Prop",
          "components": [{"type": "TemplateLightmapsData", "fields": {"m_RendererInfo": [
              {"renderer": {"ref": "Crate", "component": "MeshRenderer"}, "lightmapIndex": 1,
               "lightmapOffsetScale": [0.5, 0.5, 0.5, 0.5]},
              {"terrain": {"ref": "Patch", "component": "Terrain"}, "lightmapIndex": 0,
               "lightmapOffsetScale": [1, 1, 0, 0]},
              {"renderer": {"ref": "Both", "component": "MeshRenderer"},
               "terrain": {"ref": "Both", "component": "Terrain"}, "lightmapIndex": 0}]}}],
          "children": [{"name": "Crate", "components": [{"type": "MeshRenderer"}]},
                       {"name": "Patch", "components": [{"type": "Terrain"}]},
                       {"name": "Both", "components": [{"type": "MeshRenderer"}, {"type": "Terrain"}]}]}})");
        EXPECT_NE(t, nullptr);
        auto* data = t->GetComponent<TemplateLightmapsData>();
        // The two lists run in parallel: index 1, used by Crate, means "prop1" for colour and
        // "pdir1" for direction. They need equal length and order.
        data->m_LightmapsColor = {Map("prop0"), Map("prop1")};
        data->_lightmaps = {Map("pdir0"), Map("pdir1")};
        return t;
    }
    template <class T>
    static T* In(SceneObject* root, const char* path) {
        // The path is relative to the root, for example "Rock". It must name an existing child,
        // since the result of Find is used at once; a child without a T is the caller's to check.
        return root->transform()->Find(path)->gameObject()->GetComponent<T>();
    }
};

}  // namespace gh::test
