#include "widgets/UIParticleMask.h"

#include <gtest/gtest.h>

#include "WidgetsIIFixture.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace gh {
namespace {

class UIParticleMaskTest : public test::WidgetsIITest {
protected:
    // A particle system with a renderer drawing `shared`, as a child of `parent`.
    ParticleSystemRenderer* Fx(const char* name, Transform* parent, Material* shared) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetParent(parent, false);
        go->AddComponent<ParticleSystem>();
        auto* r = go->AddComponent<ParticleSystemRenderer>();
        r->SetSharedMaterial(shared);
        return r;
    }
    static Vector4 Bounds(Material* m) {
        return {m->GetFloat("_MinX"), m->GetFloat("_MinY"), m->GetFloat("_MaxX"), m->GetFloat("_MaxY")};
    }
};

TEST_F(UIParticleMaskTest, TheElementsWorldRectangleClipsEachActiveSystemUnderIt) {
    auto* shared = new Material("Particles/Clipped");
    SceneObject* clip = Rect("Clip", nullptr, {200, 100}, {300, 200});
    // One system on the element itself, one below it, one inactive, one beside it, one drawing nothing.
    clip->AddComponent<ParticleSystem>();
    auto* own = clip->AddComponent<ParticleSystemRenderer>();
    own->SetSharedMaterial(shared);
    ParticleSystemRenderer* child = Fx("Sparks", clip->transform(), shared);
    ParticleSystemRenderer* hidden = Fx("Hidden", clip->transform(), shared);
    hidden->gameObject()->SetActive(false);
    ParticleSystemRenderer* outside = Fx("Outside", main->transform(), shared);
    SceneObject* bare = SceneObject::Create("NoRenderer");
    bare->transform()->SetParent(clip->transform(), false);
    bare->AddComponent<ParticleSystem>();
    clip->AddComponent<UIParticleMask>();
    Frames(1);

    // World corners of a 200 x 100 rectangle centred on (300, 200), not grown to the world origin.
    const Vector4 want(200, 150, 400, 250);
    for (ParticleSystemRenderer* r : {own, child}) {
        ASSERT_NE(r->sharedMaterial(), shared) << "an instance of its own";
        EXPECT_EQ(r->sharedMaterial()->shaderName(), "Particles/Clipped");
        EXPECT_EQ(Bounds(r->sharedMaterial()), want) << r->GetName();
    }
    EXPECT_EQ(hidden->sharedMaterial(), shared);
    EXPECT_EQ(outside->sharedMaterial(), shared);
    EXPECT_FALSE(shared->HasProperty("_MinX")) << "the shared material is left alone";

    // Computed once, when it starts.
    clip->rectTransform()->SetAnchoredPosition({0, 0});
    Frames(2);
    EXPECT_EQ(Bounds(child->sharedMaterial()), want);
}

}  // namespace
}  // namespace gh
