/*
 * Calling Set copies Order into sortingOrder of the renderer on the same object, be it a particle
 * or a mesh renderer. Assigning Order alone changes nothing, and an object without a renderer logs
 * no error. The last part makes the call through the component registry instead of the C++ type.
 */
#include "widgets/SortOrderSet.h"

#include <gtest/gtest.h>

#include "WidgetsIIFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace gh {
namespace {

class SortOrderSetTest : public test::WidgetsIITest {};

TEST_F(SortOrderSetTest, SetWritesTheOrderIntoTheRendererOnlyWhenAsked) {
    SceneObject* fx = SceneObject::Create("Fx");
    auto* renderer = fx->AddComponent<ParticleSystemRenderer>();
    auto* set = fx->AddComponent<SortOrderSet>();
    set->Order = 7;
    // Two frames give a per-frame update the chance to apply 7 early, which the 0 below rules out.
    Frames(2);
    EXPECT_EQ(renderer->sortingOrder, 0) << "nothing applies it by itself";
    set->Set();
    EXPECT_EQ(renderer->sortingOrder, 7);

    // Without a renderer nothing happens.
    auto* bare = SceneObject::Create("Bare")->AddComponent<SortOrderSet>();
    bare->Order = 3;
    bare->Set();
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    // Templates and persistent events reach it by name.
    const ComponentType* type = ComponentRegistry::Find("SortOrderSet");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->FindMethod("Set"), nullptr);
    auto* mesh = SceneObject::Create("Mesh")->AddComponent<MeshRenderer>();
    auto* other = mesh->gameObject()->AddComponent<SortOrderSet>();
    other->Order = -2;
    type->FindMethod("Set")->call(*other, FieldValue());
    EXPECT_EQ(mesh->sortingOrder, -2);
}

}  // namespace
}  // namespace gh
