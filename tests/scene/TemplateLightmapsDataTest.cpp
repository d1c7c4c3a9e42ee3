/*
 * Checks props that bring their own lightmaps into a scene that is already lit. Each new instance
 * appends its maps to the global list and shifts its recorded indices by the length the list had
 * before. A scene restore, by contrast, replaces the list.
 */
#include "scene/TemplateLightmapsData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LightmapFixture.h"

namespace gh {
namespace {

using test::LightmapTest;
using Mode = LightmapSettings::LightmapsMode;

TEST_F(LightmapTest, TemplateAppendsBehindTheScenesEntriesOnEveryInstance) {
    InstallScene(3);
    SceneObject* p = PropTemplate();
    SceneObject* first = SceneObject::Instantiate(p);
    EXPECT_EQ(SceneList(), (std::vector<std::string>{"scene0/sdir0", "scene1/sdir1", "scene2/sdir2",
                                                     "prop0/pdir0", "prop1/pdir1"}));
    EXPECT_EQ(LightmapSettings::lightmapsMode(), Mode::CombinedDirectional) << "the mode stays";
    auto* crate = In<MeshRenderer>(first, "Crate");
    // The scene holds three entries, so the crate's own index 1 becomes 3 + 1 = 4, and the patch's
    // index 0 becomes 3.
    EXPECT_EQ(crate->lightmapIndex, 4);
    EXPECT_EQ(crate->lightmapScaleOffset, Vector4(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(In<Terrain>(first, "Patch")->lightmapIndex, 3);
    EXPECT_EQ(In<MeshRenderer>(first, "Both")->lightmapIndex, 3);
    EXPECT_EQ(In<Terrain>(first, "Both")->lightmapIndex, -1) << "a record's renderer wins over its terrain";

    SceneObject* second = SceneObject::Instantiate(p);
    EXPECT_EQ(SceneList().size(), 7u) << "a second instance appends again";
    // Five entries are there by now, so the same recorded index 1 becomes 5 + 1 = 6.
    EXPECT_EQ(In<MeshRenderer>(second, "Crate")->lightmapIndex, 6);
    EXPECT_EQ(crate->lightmapIndex, 4) << "the first instance keeps its copy";

    // A scene restore afterwards takes the appended entries away.
    SceneObject::Instantiate(SceneTemplate());
    EXPECT_EQ(SceneList().size(), 3u);
}

TEST_F(LightmapTest, TemplateWithoutRecordsLeavesTheSceneAlone) {
    InstallScene(2);
    SceneObject* p = PropTemplate();
    // The prop keeps its maps and loses only its records. Without records nothing is appended,
    // even though there are maps to append.
    p->GetComponent<TemplateLightmapsData>()->m_RendererInfo.clear();
    SceneObject::Instantiate(p);
    EXPECT_EQ(SceneList(), (std::vector<std::string>{"scene0/sdir0", "scene1/sdir1"}));
}

TEST_F(LightmapTest, ColourLightmapsWithoutDirectionalOnesGetNoneAndOneWarning) {
    SceneObject* p = PropTemplate();
    // One directional map for two colour maps: the first pair is complete, and the second entry
    // goes in with an empty directional half.
    p->GetComponent<TemplateLightmapsData>()->_lightmaps = {Map("pdir0")};
    SceneObject::Instantiate(p);
    EXPECT_EQ(SceneList(), (std::vector<std::string>{"prop0/pdir0", "prop1/-"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("2 colour lightmaps but 1 directional ones"));
}

}  // namespace
}  // namespace gh
