/*
 * Checks that the image factory returns a new, active, parentless 100 x 100 object with an
 * enabled, spriteless Image.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneObject.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class DefaultControlsTest : public test::EngineTest {};

TEST_F(DefaultControlsTest, CreateImageMakesAPlainImageObject) {
    SceneObject* go = DefaultControls::CreateImage();
    EXPECT_EQ(go->GetName(), "Image");
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(go->transform()->parent(), nullptr);
    // Asserted rather than expected, since the next line dereferences the pointer.
    ASSERT_TRUE(go->rectTransform());
    EXPECT_EQ(go->rectTransform()->rect().size(), Vector2(100, 100));
    auto* img = go->GetComponent<Image>();
    ASSERT_TRUE(img);
    EXPECT_TRUE(img->isActiveAndEnabled());
    EXPECT_FALSE(img->sprite());
    EXPECT_NE(DefaultControls::CreateImage(), go) << "a new object each time";
}

}  // namespace
}  // namespace gh
