/*
 * Checks that render assets reach the components and callers that name them, by two routes. In the
 * first, the fixture writes asset files into a temporary directory and makes it the root of
 * Resources, from which template fields and direct loads take them. In the second, the same kinds
 * of asset are packed into an archive in memory and loaded by name and type. Materials add a
 * further step, since they name textures that have to be found in turn. Both routes also get data
 * that does not parse, which must end in null and a logged error.
 */
#include "engine/render/RenderComponents.h"

#include <gtest/gtest.h>

#include <string>

#include "../content/ArchiveFixtures.h"
#include "engine/content/AssetArchive.h"
#include "engine/content/Resources.h"
#include "engine/render/Cubemap.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ReflectionProbe.h"
#include "engine/render/Terrain.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

constexpr const char* kMaterial = R"({"shader": "Lit", "colors": {"_Color": [1, 0.5, 0]},
    "textures": {"_MainTex": "Tex/Rock"}, "scales": {"_MainTex": [2, 2]}})";
// The order 0, 2, 1 makes the triangle face up: the cross product of (0, 0, 1) and (1, 0, 0) is
// (0, 1, 0), the same as the normals given.
constexpr const char* kMesh = R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]],
    "normals": [[0, 1, 0], [0, 1, 0], [0, 1, 0]], "triangles": [0, 2, 1]})";
// Flat on purpose: each height is 1 and the y size is 4, so a sample gives 4 wherever it is taken.
constexpr const char* kTerrain = R"({"resolution": 2, "size": [10, 4, 10], "heights": [1, 1, 1, 1]})";

// Render components and their assets as templates name them.
class RenderComponentsTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        dir.Write("Tex/Rock.png", test::MakePng(4, 4));
        dir.Write("Tex/Sky.png", test::MakePng(2, 2));
        dir.Write("Materials/Rock.mat", kMaterial);
        dir.Write("Meshes/Rock.mesh", kMesh);
        dir.Write("Terrains/Hill.terrain", kTerrain);
        // The root is set once the files are in place, so no lookup can come before them.
        Resources::SetRoot(dir.str());
    }
    void TearDown() override {
        // The root is set through a static call and so would outlast the fixture; it is changed
        // here, while dir still exists.
        Resources::SetRoot("");
        test::EngineTest::TearDown();
    }
    test::TempDir dir;
};

TEST_F(RenderComponentsTest, TemplateFieldsReachTheirAssets) {
    // Assets are named by path without extension: "Meshes/Rock" stands for Meshes/Rock.mesh and
    // "Materials/Rock" for Materials/Rock.mat. The field's type therefore has to settle which kind
    // of asset is loaded.
    SceneObject* t = TemplateIO::LoadTemplate(R"({"format": "gamehost.template/1", "root": {"name": "Isle",
      "components": [
        {"type": "MeshFilter", "fields": {"sharedMesh": {"asset": "Meshes/Rock"}}},
        {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "Materials/Rock"}],
           "lightmapIndex": 2, "lightmapScaleOffset": [0.5, 0.5, 0.25, 0]}},
        {"type": "Terrain", "fields": {"terrainData": {"asset": "Terrains/Hill"}, "lightmapIndex": 0}},
        {"type": "ReflectionProbe", "fields": {"mode": 2, "customBakedTexture": {"asset": "Tex/Sky"}}}]}})");
    ASSERT_NE(t, nullptr);
    SceneObject* isle = SceneObject::Instantiate(t);
    // Checked before the fields are read, so that a complaint from loading or instantiating shows
    // up here first.
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);

    const Mesh* mesh = isle->GetComponent<MeshFilter>()->sharedMesh.Get();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 3);
    auto* r = isle->GetComponent<MeshRenderer>();
    ASSERT_NE(r->sharedMaterial(), nullptr);
    EXPECT_EQ(r->sharedMaterial()->GetName(), "Rock");
    EXPECT_EQ(r->sharedMaterial()->color(), Color(1, 0.5f, 0, 1));
    ASSERT_NE(r->sharedMaterial()->mainTexture(), nullptr);
    // The PNG written in SetUp is 4 x 4, so this width proves the whole chain from template to
    // material to texture file.
    EXPECT_EQ(r->sharedMaterial()->mainTexture()->width(), 4);
    EXPECT_EQ(r->lightmapIndex, 2);
    EXPECT_EQ(r->lightmapScaleOffset, Vector4(0.5f, 0.5f, 0.25f, 0));
    auto* terrain = isle->GetComponent<Terrain>();
    EXPECT_FLOAT_EQ(terrain->SampleHeight({5, 0, 5}), 4);
    auto* probe = isle->GetComponent<ReflectionProbe>();
    EXPECT_EQ(probe->mode, ReflectionProbe::ReflectionProbeMode::Custom);
    ASSERT_NE(probe->customBakedTexture.Get(), nullptr);
    EXPECT_EQ(probe->customBakedTexture->width(), 2);
}

TEST_F(RenderComponentsTest, ArchivesCarryRenderAssets) {
    ArchivePacker p;
    // The texture and the mesh are both called "Rock", so the name alone does not identify an
    // asset: the type given to LoadAsset picks between them.
    p.AddTexture("Rock", test::MakePng(4, 4));
    p.Add("RockMat", "Material", "rock.mat", R"({"textures": {"_MainTex": "Rock"}})");
    p.Add("Rock", "Mesh", "rock.mesh", kMesh);
    p.Add("Hill", "TerrainData", "hill.terrain", kTerrain);
    p.Add("Sky", "Cubemap", "sky.png", test::MakePng(2, 2));
    // A lone brace is incomplete JSON. One bad entry must not spoil the archive: loading it still
    // succeeds, and only the request for this mesh gives null.
    p.Add("Broken", "Mesh", "broken.mesh", "{");
    std::string error;
    AssetArchive* a = AssetArchive::LoadFromMemory(p.Build(), &error);
    ASSERT_NE(a, nullptr) << error;
    Material* m = a->LoadAsset<Material>("RockMat");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mainTexture(), a->LoadAsset<Texture2D>("Rock")) << "textures of the same archive first";
    EXPECT_EQ(a->LoadAsset<Mesh>("Rock")->vertexCount(), 3);
    EXPECT_EQ(a->LoadAsset<TerrainData>("Hill")->heightmapResolution(), 2);
    EXPECT_EQ(a->LoadAsset<Cubemap>("Sky")->width(), 2);
    EXPECT_EQ(a->LoadAsset<Mesh>("Broken"), nullptr);
    EXPECT_GT(log.Count(LogLevel::Error), 0) << "an asset that does not decode is logged";
}

TEST_F(RenderComponentsTest, ResourceFilesThatDoNotParseAreLoggedAndNone) {
    dir.Write("Materials/Bad.mat", R"({"floats": {"_X": "no"}})");
    dir.Write("Meshes/Bad.mesh", "[");
    EXPECT_EQ(Resources::Load<Material>("Materials/Bad"), nullptr);
    EXPECT_EQ(Resources::Load<Mesh>("Meshes/Bad"), nullptr);
    // The message names the asset by the last part of its path and ends with the parser's own
    // reason, which tells the maintainer of the file which property to mend.
    EXPECT_TRUE(log.ContainsSubstring("Resources: cannot load material Bad: float \"_X\" is no number"));
    EXPECT_TRUE(log.ContainsSubstring("Resources: cannot load mesh Bad:"));
}

}  // namespace
}  // namespace gh
