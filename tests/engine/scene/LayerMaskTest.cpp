/*
 * Checks the two-way mapping between layer names and indexes, and the bit masks built from names,
 * first without an app table and then with one. UseLayers writes a small app.json into the
 * fixture's temporary folder and loads it; a test may do so several times, and a later table has
 * to replace the earlier one, not add to it.
 */
#include <gtest/gtest.h>

#include "engine/device/Application.h"
#include "engine/scene/LayerMask.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class LayerMaskTest : public test::EngineTest {
protected:
    // The argument is the raw JSON object for the layers; the text added after it closes the
    // settings and the document. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    void UseLayers(const std::string& layers) {
        app.Write("app.json", R"({"version": "1.0", "settings": {"layers": )" + layers + "}}");
        ASSERT_TRUE(Application::Load(app.str(), app.str()));
    }
    test::TempDir app;
};

TEST_F(LayerMaskTest, BuiltInAndDefaultLayersWithoutAppTable) {
    struct Case {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
                 {"UI", 5},      {"Ground", 8},        {"ground", -1},        {"", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::GetMask({"Ground"}), 1 << 8);
    // An unknown name adds no bit: 32 from UI and 1 from Default give 33.
    EXPECT_EQ(LayerMask::GetMask({"UI", "Nope", "Default"}), (1 << 5) | 1);
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Water", "Ground"}), (1 << 4) | (1 << 8));
    EXPECT_EQ(LayerMask::GetMask({}), 0);
}

TEST_F(LayerMaskTest, TheAppTableAddsLayersAndMayMoveOrTakeTheDefaults) {
    UseLayers(R"({"Player": 9, "Board": 31})");
    EXPECT_EQ(LayerMask::NameToLayer("Player"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8) << "the default stays beside the app's layers";
    // Bit 31 is the sign bit of an int, so the mask is built unsigned and then cast.
    EXPECT_EQ(LayerMask::GetMask({"Board", "Ground"}), static_cast<int>((1u << 31) | (1u << 8)));

    UseLayers(R"({"Ground": 12})");
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 12);
    EXPECT_EQ(LayerMask::LayerToName(8), "") << "moved away";
    EXPECT_EQ(LayerMask::LayerToName(12), "Ground");

    UseLayers(R"({"Floor": 8})");
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1) << "its index taken by another name";
    EXPECT_EQ(LayerMask::LayerToName(8), "Floor");

    UseLayers(R"({"Ground": 5})");
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8) << "a reserved index is refused: the default holds";
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
}

}  // namespace
}  // namespace gh
