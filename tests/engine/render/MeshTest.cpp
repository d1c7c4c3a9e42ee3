/*
 * Checks the generated cube and the parsing of meshes from JSON. The cube is tested by its
 * geometry, vertex by vertex and then triangle by triangle, so the tests do not depend on the
 * order of its vertices. Mesh::FromJson gets text, a name and an error string: good text yields a
 * mesh with the listed arrays, bad text yields null and a message.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <string>

#include "support/EngineFixture.h"

namespace gh {
namespace {

class MeshTest : public test::EngineTest {};

TEST_F(MeshTest, CubeHasHardEdgesOfFourVerticesAFace) {
    Mesh* cube = Mesh::CreateCube(2);
    // Six faces of four vertices make 24: corners are repeated for each face so that it keeps its
    // own normal. Two triangles a face give 6 * 2 * 3 = 36 indices.
    ASSERT_EQ(cube->vertexCount(), 24);
    ASSERT_EQ(cube->normals.size(), 24u);
    EXPECT_EQ(cube->triangles.size(), 36u);
    for (int i = 0; i < 24; ++i) {
        // With an edge of 2 the corners lie at 1 or -1 on each axis. For corner (1, 1, 1) on the
        // +x face the dot with (1, 0, 0) is 1, and the absolute coordinates add up to 3.
        const Vector3 v = cube->vertices[i], n = cube->normals[i];
        EXPECT_FLOAT_EQ(Vector3::Dot(v, n), 1) << "vertex " << i << " lies on its face, a unit out";
        EXPECT_FLOAT_EQ(std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z), 3) << "at a corner";
    }
    // Every triangle winds counter-clockwise seen from outside: its normal points out.
    for (size_t t = 0; t < cube->triangles.size(); t += 3) {
        Vector3 a = cube->vertices[cube->triangles[t]], b = cube->vertices[cube->triangles[t + 1]],
                c = cube->vertices[cube->triangles[t + 2]];
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), cube->normals[cube->triangles[t]]), 0);
    }
}

TEST_F(MeshTest, FileGivesItsArrays) {
    std::string error;
    Mesh* m = Mesh::FromJson(R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
        "normals": [[0, 0, -1], [0, 0, -1], [0, 0, -1]], "uv": [[0, 0], [1, 0], [0, 1]],
        "colors": [[1, 0, 0], [0, 1, 0, 0.5], [0, 0, 1]], "triangles": [0, 2, 1]})",
                             "Tri", &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->GetName(), "Tri");
    EXPECT_EQ(m->vertexCount(), 3);
    EXPECT_EQ(m->normals[1], Vector3(0, 0, -1));
    EXPECT_EQ(m->uv[2], Vector2(0, 1));
    EXPECT_EQ(m->colors[0], Color(1, 0, 0, 1)) << "alpha defaults to 1";
    EXPECT_EQ(m->colors[1], Color(0, 1, 0, 0.5f));
    EXPECT_EQ(m->triangles, (std::vector<int>{0, 2, 1}));
    Mesh* bare = Mesh::FromJson(R"({"vertices": [[0, 0, 0]]})", "Point", &error);
    ASSERT_NE(bare, nullptr) << error;
    EXPECT_TRUE(bare->normals.empty());
}

TEST_F(MeshTest, BadFilesMakeNoMesh) {
    // The later cases break rules between arrays: two normals for one vertex, two indices where a
    // triangle needs three, and the indices 1 and -1 where the only vertex is 0.
    const char* cases[] = {
        "nope",
        R"({"vertices": 3})",
        R"({"vertices": [[0, 0]]})",
        R"({"vertices": [[0, 0, "x"]]})",
        R"({"vertices": [[0, 0, 0]], "normals": [[0, 1, 0], [0, 1, 0]]})",
        R"({"vertices": [[0, 0, 0]], "triangles": [0, 0]})",
        R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 1]})",
        R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, -1]})",
    };
    for (const char* json : cases) {
        std::string error;
        EXPECT_EQ(Mesh::FromJson(json, "m", &error), nullptr) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
}

}  // namespace
}  // namespace gh
