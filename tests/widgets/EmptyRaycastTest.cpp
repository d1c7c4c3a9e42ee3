/*
 * Checks that EmptyRaycast produces no geometry yet still receives pointer hits within its
 * rectangle. Hits are looked up through the event system at screen points converted from canvas
 * positions, and a button on the same object then proves that real clicks arrive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetFixture.h"
#include "engine/device/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "widgets/EmptyRaycast.h"

namespace gh {
namespace {

class EmptyRaycastTest : public test::WidgetTest {
protected:
    // Returns the first hit, or null when nothing lies under the point.
    SceneObject* TopHit(Vector2 screen) {
        std::vector<RaycastResult> hits;
        EventSystem::current().RaycastAll(screen, hits);
        return hits.empty() ? nullptr : hits.front().gameObject.Get();
    }
};

TEST_F(EmptyRaycastTest, DrawsNothingButIsHitInsideItsRectangle) {
    SceneObject* go = ui->Rect("Catcher", {200, 100}, {100, 0});
    auto* target = go->AddComponent<EmptyRaycast>();
    EXPECT_EQ(target->mesh().vertexCount(), 0);
    EXPECT_TRUE(target->mesh().triangles.empty());
    target->SetColor({1, 0, 0, 1});
    EXPECT_EQ(target->mesh().vertexCount(), 0) << "after a rebuild too";

    EXPECT_EQ(TopHit(ui->ScreenOf({100, 0})), go);
    // The rectangle is 200 x 100 around (100, 0), so x runs from 0 to 200 and y from -50 to 50.
    EXPECT_EQ(TopHit(ui->ScreenOf({195, 45})), go) << "near a corner";
    EXPECT_EQ(TopHit(ui->ScreenOf({-5, 0})), nullptr) << "outside";
    target->raycastTarget = false;
    EXPECT_EQ(TopHit(ui->ScreenOf({100, 0})), nullptr) << "not a raycast target";

    // With a button it is a clickable area that shows nothing.
    target->raycastTarget = true;
    int clicks = 0;
    go->AddComponent<Button>()->onClick().AddListener([&clicks] { ++clicks; });
    Vector2 at = ui->ScreenOf({100, 0});
    // Press and release are both queued before the single frame that handles them.
    Input::QueuePointer(Input::PointerKind::Down, at);
    Input::QueuePointer(Input::PointerKind::Up, at);
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace gh
