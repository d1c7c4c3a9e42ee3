/*
 * Checks the sampling of terrain heights in world space and the parsing of height fields from
 * JSON. Stored heights are fractions from 0 to 1 that the y size of the terrain scales to units. A
 * sample takes the world point relative to the terrain's position, blends the heights around it
 * and clamps points outside to the edge.
 */
#include "engine/render/Terrain.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

class TerrainTest : public test::EngineTest {
protected:
    // A 3 x 3 field over 20 x 10 x 20 units: the middle row (z = 10) at half height, the rest flat.
    TerrainData* Ridge() {
        auto* data = new TerrainData(3, {20, 10, 20});
        for (int x = 0; x < 3; ++x) data->SetHeight(x, 1, 0.5f);
        return data;
    }
};

TEST_F(TerrainTest, SampleIsTheInterpolatedHeightAboveTheTerrainsBase) {
    SceneObject* go = SceneObject::Create("Ground");
    go->transform()->SetPosition({100, 7, 200});
    auto* terrain = go->AddComponent<Terrain>();
    EXPECT_FLOAT_EQ(terrain->SampleHeight({110, 0, 210}), 0) << "no data, no height";
    terrain->terrainData = Ridge();
    // The terrain starts at (100, 7, 200), so world (110, 205) is local (10, 5): half-way between
    // the row at 0 and the ridge at 0.5 * 10 = 5, which gives 2.5. The base height 7 is not added
    // to the result.
    struct Case {
        Vector3 world;
        float height;
    } cases[] = {
        {{110, 0, 210}, 5},      // on the ridge
        {{110, 99, 205}, 2.5f},  // half-way up its side; the world y does not matter
        {{100, 0, 200}, 0},      // the terrain's corner
        {{90, 0, 210}, 5},       // beyond the edge: the nearest edge counts
        {{110, 0, 500}, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(terrain->SampleHeight(c.world), c.height) << c.world.x << " " << c.world.z;
}

TEST_F(TerrainTest, FileGivesTheHeightField) {
    std::string error;
    TerrainData* data = TerrainData::FromJson(
        R"({"resolution": 2, "size": [4, 8, 4], "heights": [0, 1, 0.5, 2]})", "Hill", &error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(data->GetName(), "Hill");
    EXPECT_EQ(data->heightmapResolution(), 2);
    // Heights are listed with x running fastest, so (1, 0) is the second number and (1, 1) the
    // fourth, whose 2 is cut to 1.
    EXPECT_FLOAT_EQ(data->GetHeight(1, 0), 1);
    EXPECT_FLOAT_EQ(data->GetHeight(1, 1), 1) << "heights are clamped into 0..1";
    // The centre is the mean of the four corners, 0.625, times the y size of 8, which is 5.
    EXPECT_FLOAT_EQ(data->GetInterpolatedHeight(0.5f, 0.5f), (0 + 1 + 0.5f + 1) / 4 * 8);
    const char* bad[] = {
        "[]",
        R"({"resolution": 1, "size": [4, 8, 4]})",
        R"({"resolution": 99999, "size": [4, 8, 4]})",
        R"({"resolution": 2, "size": [0, 8, 4]})",
        R"({"resolution": 2, "size": [4, 8]})",
        R"({"resolution": 2, "size": [4, 8, 4], "heights": [0, 1, 0]})",
        R"({"resolution": 2, "size": [4, 8, 4], "heights": [0, 1, 0, "x"]})",
    };
    for (const char* json : bad) {
        EXPECT_EQ(TerrainData::FromJson(json, "t", &error), nullptr) << json;
    }
}

}  // namespace
}  // namespace gh
