/*
 * Checks how renderers hand out materials and which of them count as enabled. A renderer starts
 * with shared materials in its slots; asking for its own material puts a named copy in the slot,
 * and later calls return that copy. The tests follow such copies from the first request to the end
 * of their renderer and check that the shared material is left as it was. Others cover the list of
 * enabled renderers, the default values and loading from templates.
 */
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class RendererTest : public test::EngineTest {
protected:
    // Mid grey gives the tests a known colour to find unchanged after a renderer's own copy has
    // been painted black.
    Material* Shared(const char* name) {
        auto* m = new Material("Std");
        m->SetName(name);
        m->SetColor(Color(0.5f, 0.5f, 0.5f, 1));
        return m;
    }
};

TEST_F(RendererTest, OwnInstanceIsMadeOnceAndLeavesTheSharedMaterialAlone) {
    Material* shared = Shared("Skin");
    auto* a = SceneObject::Create("A")->AddComponent<SkinnedMeshRenderer>();
    auto* b = SceneObject::Create("B")->AddComponent<SkinnedMeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->GetName(), "Skin (Instance)");
    EXPECT_NE(own->GetInstanceID(), shared->GetInstanceID());
    EXPECT_EQ(a->material(), own) << "asked again, the same instance";
    EXPECT_EQ(a->sharedMaterial(), own) << "the instance takes the renderer's slot";
    EXPECT_EQ(b->sharedMaterial(), shared);
    own->SetColor(Color::black());
    EXPECT_EQ(shared->color(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_NE(b->material(), own) << "each renderer gets its own";

    // The instances go with their renderer (at the end of the frame); the shared material stays.
    Ref<Material> ownRef(own);
    Object::DestroyImmediate(a->gameObject());
    Frames(1);
    // The Ref turns false once its object is gone, so it can be asked here, where the plain
    // pointer must no longer be used.
    EXPECT_FALSE(ownRef);
    EXPECT_TRUE(Object::IsLive(shared));
}

TEST_F(RendererTest, EverySlotGetsItsOwnInstanceAndEmptySlotsStayEmpty) {
    auto* r = SceneObject::Create("R")->AddComponent<MeshRenderer>();
    // With no slots at all, asking for an own material gives null and creates nothing.
    EXPECT_EQ(r->material(), nullptr);
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    r->sharedMaterials = {Shared("First"), nullptr, Shared("Third")};
    // The result keeps the slot positions, so a null slot gives a null entry and the third
    // material stays at index 2.
    std::vector<Material*> own = r->materials();
    ASSERT_EQ(own.size(), 3u);
    EXPECT_EQ(own[0]->GetName(), "First (Instance)");
    EXPECT_EQ(own[1], nullptr);
    EXPECT_EQ(own[2]->GetName(), "Third (Instance)");
    // The single form stands for slot 0 and finds the instance already made, not a second one.
    EXPECT_EQ(r->material(), own[0]);
}

TEST_F(RendererTest, EnabledRenderersAreThoseOfActiveObjectsThatAreEnabled) {
    auto* a = SceneObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = SceneObject::Create("B")->AddComponent<MeshRenderer>();
    EXPECT_EQ(Renderer::EnabledRenderers(), (std::vector<Renderer*>{a, b}));
    // Two ways to leave the list: one renderer is switched off itself, the other drops out because
    // its object is inactive. They come back in the opposite order, so b now stands before a.
    a->SetEnabled(false);
    b->gameObject()->SetActive(false);
    EXPECT_TRUE(Renderer::EnabledRenderers().empty());
    b->gameObject()->SetActive(true);
    a->SetEnabled(true);
    EXPECT_EQ(Renderer::EnabledRenderers(), (std::vector<Renderer*>{b, a}))
        << "in the order they were enabled";
    // Lightmap placement starts off the lightmaps.
    EXPECT_EQ(a->lightmapIndex, -1);
    // Scale 1, 1 and offset 0, 0 leave lightmap coordinates unchanged.
    EXPECT_EQ(a->lightmapScaleOffset, Vector4(1, 1, 0, 0));
}

TEST_F(RendererTest, ParticleSystemsAndSortingOrdersLoadFromTemplates) {
    std::string error;
    SceneObject* asset = TemplateIO::LoadTemplate(
        R"({"format": "gamehost.template/1", "root": {"name": "Fx", "components": [
            {"type": "ParticleSystem"}, {"type": "ParticleSystemRenderer", "fields": {"sortingOrder": 5}}]}})",
        &error);
    ASSERT_NE(asset, nullptr) << error;
    SceneObject* fx = SceneObject::Instantiate(asset);
    ASSERT_NE(fx->GetComponent<ParticleSystem>(), nullptr);
    auto* r = fx->GetComponent<ParticleSystemRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sortingOrder, 5);
    EXPECT_EQ(SceneObject::Create("Mesh")->AddComponent<MeshRenderer>()->sortingOrder, 0);
    // Like every renderer it draws with an instance of its own once asked for one.
    Material* shared = Shared("Spark");
    r->SetSharedMaterial(shared);
    EXPECT_EQ(r->material()->GetName(), "Spark (Instance)");
    // A lookup by the base type finds the derived renderer, so callers need not know which kind an
    // object has.
    EXPECT_EQ(r->GetComponent<Renderer>(), r);
}

}  // namespace
}  // namespace gh
