/*
 * Checks the generator that joins the normals of vertices at the same place and stores the result
 * in the mesh's vertex colours. The static Generate is used for the bare calculation, TryGenerate
 * for the checks and log lines around it, and the creation and redraw hooks for when it runs. The
 * colours go into the shared mesh itself, so the tests read the mesh and not the component.
 */
#include "scene/SoftNormalsToVertexColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "scene/SceneRegistration.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using Method = SoftNormalsToVertexColor::Method;

class SoftNormalsToVertexColorTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        RegisterSceneComponents();
    }
    // An object whose mesh slot holds `mesh`, with the generator added after it.
    static SoftNormalsToVertexColor* Generator(Mesh* mesh, Method method = Method::Simple) {
        SceneObject* go = SceneObject::Create("Model");
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        // Adding the component already runs its creation step, before the method is set. That does
        // no harm because generating on creation is off unless asked for.
        auto* g = go->AddComponent<SoftNormalsToVertexColor>();
        g->method = method;
        return g;
    }
    // The normals point along x and y. Joined, both vertices get (0.707, 0.707, 0); kept apart,
    // each keeps its own.
    static Mesh* TwoVertices(float apart) {
        auto* m = new Mesh();
        m->vertices = {{0, 0, 0}, {apart, 0, 0}};
        m->normals = {{1, 0, 0}, {0, 1, 0}};
        return m;
    }
    // The direction is stored as it is, not squeezed into 0 to 1, so negative components are
    // expected as negative colour values.
    static void ExpectColor(Color c, Vector3 v, float a, const std::string& what) {
        EXPECT_NEAR(c.r, v.x, 1e-5) << what;
        EXPECT_NEAR(c.g, v.y, 1e-5) << what;
        EXPECT_NEAR(c.b, v.z, 1e-5) << what;
        EXPECT_EQ(c.a, a) << what;
    }
};

TEST_F(SoftNormalsToVertexColorTest, HardEdgedCubeGetsItsCornerDirections) {
    // Each corner is shared by three faces: Simple gives the corner direction, unit length;
    // AngularDeviation scales it by 0.5 / cos(the 54.7 degrees between it and each face normal).
    const float simple = 1 / std::sqrt(3.0f);
    struct Case {
        Method method;
        float component;
    } cases[] = {{Method::Simple, simple}, {Method::AngularDeviation, 0.5f}};
    for (const Case& c : cases) {
        // A cube of size 2 has its corners at plus or minus 1 on each axis, so a vertex position
        // is also its unscaled corner direction. Simple multiplies it by 0.577. AngularDeviation
        // multiplies the unit direction by 0.5 / 0.577 = 0.866, and 0.866 * 0.577 gives 0.5 per
        // component.
        Mesh* cube = Mesh::CreateCube(2);
        Generator(cube, c.method)->TryGenerate();
        // Six faces with four vertices of their own make 24, so each corner position occurs three
        // times with three different normals.
        ASSERT_EQ(cube->colors.size(), 24u);
        for (int i = 0; i < 24; ++i) {
            const Vector3 corner = cube->vertices[i];
            ExpectColor(
                cube->colors[i], corner * c.component, 1,
                "vertex " + std::to_string(i) + " method " + std::to_string(static_cast<int>(c.method)));
        }
    }
    EXPECT_EQ(log.Formatted(),
              (std::vector<std::string>{"[I] Vertex colors generated", "[I] Vertex colors generated"}));
}

TEST_F(SoftNormalsToVertexColorTest, VerticesCloserThanTheThresholdShareOneNormal) {
    const float h = std::sqrt(0.5f);
    // The two distances lie on either side of the joining threshold: 0.000005 is under it and
    // 0.00002 is over it.
    Mesh* near = TwoVertices(0.000005f);
    Mesh* far = TwoVertices(0.00002f);
    SoftNormalsToVertexColor::Generate(*near, Method::Simple);
    SoftNormalsToVertexColor::Generate(*far, Method::Simple);
    ExpectColor(near->colors[0], {h, h, 0}, 1, "joined");
    ExpectColor(near->colors[1], {h, h, 0}, 1, "joined");
    ExpectColor(far->colors[0], {1, 0, 0}, 1, "apart");
    ExpectColor(far->colors[1], {0, 1, 0}, 1, "apart");
}

TEST_F(SoftNormalsToVertexColorTest, DegenerateGroupsGiveFiniteColours) {
    for (Method method : {Method::Simple, Method::AngularDeviation}) {
        auto* m = new Mesh();
        // Opposite normals at one place add up to zero, which has no direction to normalise. Both
        // methods must then give zero colour with alpha 1 instead of NaN.
        m->vertices = {{1, 1, 1}, {1, 1, 1}};
        m->normals = {{0, 0, 1}, {0, 0, -1}};
        ASSERT_TRUE(SoftNormalsToVertexColor::Generate(*m, method));
        for (const Color& c : m->colors) ExpectColor(c, {0, 0, 0}, 1, "opposed");
    }
    // Equal normals: the mean dot is 1 give or take a rounding, which must not make acos fail.
    for (Vector3 n : {Vector3(0.6f, 0.8f, 0), Vector3(0.548409581f, -0.593476713f, 0.589094579f),
                      Vector3(0.7048195f, 0.707509458f, 0.051573433f)}) {
        // The mean of equal normals is the normal itself. The angle to it is 0 and its cosine 1,
        // which leaves a scale of 0.5.
        auto* m = new Mesh();
        m->vertices = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        m->normals = {n, n, n};
        ASSERT_TRUE(SoftNormalsToVertexColor::Generate(*m, Method::AngularDeviation));
        for (const Color& c : m->colors) ExpectColor(c, n.Normalized() * 0.5f, 1, "equal normals");
    }
}

TEST_F(SoftNormalsToVertexColorTest, MissingInputsAreLoggedAndChangeNothing) {
    // Three ways to fail, in the order of the log lines below: no mesh filter on the object, a
    // filter without a mesh, and a mesh whose normals do not match its vertices in number.
    SceneObject::Create("NoSlot")->AddComponent<SoftNormalsToVertexColor>()->TryGenerate();
    Generator(nullptr)->TryGenerate();
    auto* noNormals = new Mesh();
    noNormals->SetName("Flat");
    noNormals->vertices = {{0, 0, 0}, {1, 0, 0}};
    Generator(noNormals)->TryGenerate();
    EXPECT_EQ(log.Formatted(),
              (std::vector<std::string>{
                  "[E] MeshSlot missing on the vertex color generator",
                  "[E] Assign a mesh to the MeshSlot before generating vertex colors",
                  "[E] The mesh 'Flat' has 0 normals for 2 vertices: no vertex colors generated",
              }));
    EXPECT_TRUE(noNormals->colors.empty());
}

TEST_F(SoftNormalsToVertexColorTest, GeneratesOnCreationOrAtTheAuthoringRedrawWhenAsked) {
    // On creation, from a template: the shared mesh changes for every object that uses it.
    Mesh* cube = Mesh::CreateCube();
    SceneObject* t = TemplateIO::LoadTemplate(R"({"format": "gamehost.template/1", "root": {"name": "Rock",
        "components": [{"type": "MeshFilter"},
                       {"type": "SoftNormalsToVertexColor", "fields": {"generateOnAwake": true, "method": 1}}]}})");
    ASSERT_NE(t, nullptr);
    // The mesh is put on the template, so the instance is created with its slot already filled and
    // can generate straight away.
    t->GetComponent<MeshFilter>()->sharedMesh = cube;
    EXPECT_TRUE(cube->colors.empty()) << "loading a template runs nothing";
    SceneObject::Instantiate(t);
    ASSERT_EQ(cube->colors.size(), 24u);
    // A component of 0.5 belongs to AngularDeviation, where Simple would give 0.577, so this also
    // shows that the method field was read. The sign depends on which corner vertex 0 is.
    EXPECT_NEAR(std::fabs(cube->colors[0].r), 0.5f, 1e-5);

    Mesh* other = Mesh::CreateCube();
    SoftNormalsToVertexColor* g = Generator(other);
    g->OnAuthoringViewRedraw();
    EXPECT_TRUE(other->colors.empty()) << "not asked";
    // The request is good for one redraw: handling it clears the flag, so later redraws do not
    // generate again.
    g->generateNow = true;
    g->OnAuthoringViewRedraw();
    EXPECT_FALSE(g->generateNow);
    EXPECT_EQ(other->colors.size(), 24u);
}

}  // namespace
}  // namespace gh
