/*
 * Checks how a material is built from JSON, how its properties read back, and how a copy stands
 * apart from its source. Material::FromJson gets the text, a name, a callback that turns texture
 * paths into textures, and a string for the reason of a failure. Good text gives a material whose
 * getters return the parsed values or neutral defaults; bad text gives null and a message. The
 * copy test fills a material through its setters, copies it, then changes the copy and reads the
 * source again.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <string>

#include "support/EngineFixture.h"

namespace gh {
namespace {

class MaterialTest : public test::EngineTest {};

TEST_F(MaterialTest, FileGivesEveryKindOfProperty) {
    auto* bolt = new Texture2D(4, 20);
    std::string asked;
    // Each path asked for is noted with a closing ";", so a search for "Tex/Bolt;" cannot be met
    // by a longer path that starts the same way. Null tells the parser that a texture was not
    // found.
    auto find = [&](const std::string& path) -> Texture2D* {
        asked += path + ";";
        return path == "Tex/Bolt" ? bolt : nullptr;
    };
    const char* json = R"({"shader": "Water", "renderQueue": 3000,
        "colors": {"_Color": "#FF000080", "_Tint": [0, 0.5, 1]},
        "floats": {"_Gloss": 0.25}, "vectors": {"_Wave": [1, 2]},
        "textures": {"_MainTex": "Tex/Bolt", "_ReflectionTex": null, "_Gone": "Tex/None"},
        "scales": {"_MainTex": [2, 3]}, "offsets": {"_MainTex": [0.5, 0]}})";
    std::string error;
    Material* m = Material::FromJson(json, "Water", find, &error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_EQ(m->GetName(), "Water");
    EXPECT_EQ(m->shaderName(), "Water");
    EXPECT_EQ(m->renderQueue, 3000);
    // The last hex pair, 80, is 128 of 255, so alpha is about 0.502.
    EXPECT_EQ(m->color(), Color(1, 0, 0, 128 / 255.0f));
    // An array of three numbers leaves alpha at 1.
    EXPECT_EQ(m->GetColor("_Tint"), Color(0, 0.5f, 1, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("_Gloss"), 0.25f);
    EXPECT_EQ(m->GetVector("_Wave"), Vector4(1, 2, 0, 0));
    EXPECT_EQ(m->mainTexture(), bolt);
    EXPECT_EQ(m->mainTextureScale(), Vector2(2, 3));
    EXPECT_EQ(m->mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_NE(asked.find("Tex/Bolt;"), std::string::npos);
    EXPECT_NE(asked.find("Tex/None;"), std::string::npos);
    // A texture property given as null or not found exists and holds none.
    for (const char* p : {"_ReflectionTex", "_Gone"}) {
        EXPECT_TRUE(m->HasProperty(p)) << p;
        EXPECT_EQ(m->GetTexture(p), nullptr) << p;
    }
    // Properties never set: absent, and read as neutral values.
    EXPECT_FALSE(m->HasProperty("_Missing"));
    EXPECT_EQ(m->GetColor("_Missing"), Color::white());
    EXPECT_FLOAT_EQ(m->GetFloat("_Missing"), 0);
    EXPECT_EQ(m->GetTextureScale("_Missing"), Vector2(1, 1));
    EXPECT_EQ(m->GetMatrix("_ProjMatrix").Get(0, 0), 1);
    m->SetMatrix("_ProjMatrix", Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), Vector3::one()));
    EXPECT_TRUE(m->HasProperty("_ProjMatrix"));
    // Row 1, column 3 holds the y of the translation {1, 2, 3}.
    EXPECT_EQ(m->GetMatrix("_ProjMatrix").Get(1, 3), 2);
}

TEST_F(MaterialTest, BadFilesMakeNoMaterial) {
    const char* cases[] = {
        "not json",
        "[1, 2]",
        R"({"shader": 5})",
        R"({"colors": []})",
        R"({"colors": {"_Color": "#12345"}})",
        R"({"colors": {"_Color": [1, 2]}})",
        R"({"floats": {"_Gloss": "high"}})",
        R"({"vectors": {"_Wave": [1]}})",
        R"({"textures": {"_MainTex": 3}})",
        R"({"scales": {"_MainTex": [1, 2, 3]}})",
        R"({"renderQueue": 1.5})",
    };
    for (const char* json : cases) {
        // A fresh string for each case, so a message left by the one before cannot satisfy the
        // check.
        std::string error;
        EXPECT_EQ(Material::FromJson(json, "m", nullptr, &error), nullptr) << json;
        EXPECT_FALSE(error.empty()) << json;
    }
}

TEST_F(MaterialTest, CopyTakesEveryValueAndStaysApart) {
    auto* original = new Material("Std");
    original->SetName("Bolt");
    original->SetColor("_TintColor", Color(0.1f, 0.2f, 0.3f, 1));
    original->SetMainTextureScale({5, 0.2f});
    original->SetMatrix("_M", Matrix4x4::TRS({7, 0, 0}, Quaternion::identity(), Vector3::one()));
    Material* copy = Material::Copy(*original);
    EXPECT_NE(copy->GetInstanceID(), original->GetInstanceID());
    EXPECT_EQ(copy->GetName(), "Bolt");
    EXPECT_EQ(copy->shaderName(), "Std");
    EXPECT_EQ(copy->GetColor("_TintColor"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(copy->mainTextureScale(), Vector2(5, 0.2f));
    EXPECT_EQ(copy->GetMatrix("_M").Get(0, 3), 7);
    // Written on the copy alone: if the two shared their property storage, the source would turn
    // black as well.
    copy->SetColor("_TintColor", Color::black());
    EXPECT_EQ(original->GetColor("_TintColor"), Color(0.1f, 0.2f, 0.3f, 1));
}

}  // namespace
}  // namespace gh
