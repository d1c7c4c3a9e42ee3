/*
 * Checks how an ArchiveManifest answers questions about which archives need which others. Most
 * manifests come from Make, which writes the dependencies out and parses them again, so those
 * tests cover both directions. The long chain and the malformed manifests are written as JSON text
 * and go straight to Parse.
 */
#include <gtest/gtest.h>

#include "engine/content/ArchiveManifest.h"
#include "support/EngineFixture.h"

namespace gh {
namespace {

using Deps = std::map<std::string, std::vector<std::string>>;
using Names = std::vector<std::string>;

class ArchiveManifestTest : public test::EngineTest {
protected:
    // Returns null after reporting the parse error, so callers assert on the result before they
    // use it.
    ArchiveManifest* Make(const Deps& deps, const Names& variants = {}) {
        std::string error;
        ArchiveManifest* m = ArchiveManifest::Parse(ArchiveManifest::Serialize(deps, variants), &error);
        EXPECT_NE(m, nullptr) << error;
        return m;
    }
};

// The order is that of a depth-first walk that adds a name after its own dependencies. In the
// diamond a leads to b and b to d, giving d, b, then c, with d not repeated. The archive asked
// about is left out even when a cycle leads back to it.
TEST_F(ArchiveManifestTest, AllDependenciesComeDeepestFirstEachOnce) {
    struct Case {
        const char* what;
        Deps deps;
        std::string archive;
        Names expected;
    } cases[] = {
        {"chain", {{"a", {"b"}}, {"b", {"c"}}, {"c", {}}}, "a", {"c", "b"}},
        {"diamond", {{"a", {"b", "c"}}, {"b", {"d"}}, {"c", {"d"}}, {"d", {}}}, "a", {"d", "b", "c"}},
        {"cycle", {{"x", {"y"}}, {"y", {"x"}}}, "x", {"y"}},
        {"longer cycle", {{"x", {"y"}}, {"y", {"z"}}, {"z", {"x"}}}, "y", {"x", "z"}},
        {"itself", {{"a", {"a", "b"}}, {"b", {}}}, "a", {"b"}},
        {"a dependency the manifest does not list", {{"a", {"ghost"}}}, "a", {"ghost"}},
        {"an unknown archive", {{"a", {"b"}}}, "zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveManifest* m = Make(c.deps);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetAllDependencies(c.archive), c.expected);
    }
}

TEST_F(ArchiveManifestTest, AVeryLongChainDoesNotExhaustTheStack) {
    const int n = 50000;
    std::string text = R"({"format": "gamehost.manifest/1", "archives": {)";
    // Each archive needs the next one, n0 to n1 and so on. The last name, n50000, appears only as
    // a dependency and has no entry of its own.
    for (int i = 0; i < n; ++i)
        text += (i ? "," : "") + ("\"n" + std::to_string(i) + "\": [\"n" + std::to_string(i + 1) + "\"]");
    text += "}}";
    ArchiveManifest* m = ArchiveManifest::Parse(text);
    ASSERT_NE(m, nullptr);
    Names all = m->GetAllDependencies("n0");
    // One call per link would go 50000 deep, so the walk cannot rest on plain recursion.
    ASSERT_EQ(all.size(), static_cast<size_t>(n));
    EXPECT_EQ(all.front(), "n" + std::to_string(n));
    EXPECT_EQ(all.back(), "n1");
}

TEST_F(ArchiveManifestTest, KeepsDirectDependenciesAndVariants) {
    ArchiveManifest* m =
        Make({{"ui/main", {"ui/atlas.hd", "icon"}}, {"ui/atlas.hd", {}}, {"ui/atlas.sd", {}}},
             {"ui/atlas.sd", "ui/atlas.hd"});
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetName(), "ArchiveManifest");
    EXPECT_EQ(m->GetDirectDependencies("ui/main"), (Names{"ui/atlas.hd", "icon"}));
    // Variants keep the order given, here sd before hd, while the archive names below come back
    // sorted. "icon" is missing there because it is only a dependency.
    EXPECT_EQ(m->GetAllArchivesWithVariant(), (Names{"ui/atlas.sd", "ui/atlas.hd"}));
    EXPECT_EQ(m->GetAllArchives(), (Names{"ui/atlas.hd", "ui/atlas.sd", "ui/main"}));
}

TEST_F(ArchiveManifestTest, RefusesManifestsOfTheWrongShape) {
    const char* cases[] = {
        "",
        "[]",
        R"({"format": "gamehost.manifest/2", "archives": {}})",
        R"({"archives": {}})",
        R"({"format": "gamehost.manifest/1"})",
        R"({"format": "gamehost.manifest/1", "archives": {"a": "b"}})",
        R"({"format": "gamehost.manifest/1", "archives": {"a": [1]}})",
        R"({"format": "gamehost.manifest/1", "archives": {"a": [""]}})",
        R"({"format": "gamehost.manifest/1", "archives": {}, "variants": "a.hd"})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A fresh string each round, so a message left by the previous case cannot satisfy the
        // check.
        std::string error;
        EXPECT_EQ(ArchiveManifest::Parse(text, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace gh
