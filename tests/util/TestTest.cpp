/*
 * Checks how numbers are shortened for display, then runs the Test component through its start and
 * its click handler. The component tests point two static paths into a temporary directory, write
 * the archives they need, add the component and step the player. Results are read from the scene
 * and the captured log, so the files must be written before the component is added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ArchivePacker.h"
#include "engine/loop/Player.h"
#include "engine/scene/SceneObject.h"
#include "support/EngineFixture.h"
#include "util/Test.h"

namespace gh {
namespace {

// Decimals are cut, not rounded: 12345 / 1000 = 12.345 gives 12.34K. Each further factor of 1000
// moves to the next suffix: K, M, B, T, then aa at 1e15 up to zz at 1e90. So 1e92 is still
// 100.00zz, while 1e93 switches to exponent form.
TEST(ShowDoubleInShortString, ShortensByThousands) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {std::nan(""), "???"},
        {0, "0"},
        {0.5678, "0.56"},
        {0.999, "0.99"},
        {-5.678, "-5.67"},
        {1, "1"},
        {123.7, "123"},
        {999, "999"},
        {1234, "1.23K"},
        {12345, "12.34K"},
        {123456, "123.45K"},
        {1000000, "1.00M"},
        {999999.9, "1.00M"},
        {2.5e9, "2.50B"},
        {7.77e13, "77.70T"},
        {1e15, "1.00aa"},
        {4.2e19, "42.00bb"},
        {1e92, "100.00zz"},
        {1e93, "1E+93"},
        {1.2345e100, "1.23E+100"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        // Large negative values: the magnitude's text with its sign.
        {-12345, "-12.34K"},
    };
    // The gh:: prefix is needed because inside a test body plain Test names the GoogleTest base
    // class.
    for (const Case& c : cases) EXPECT_EQ(gh::Test::ShowDoubleInShortString(c.value), c.text) << c.value;
}

class TestComponent : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        gh::Test::ArchivePath = (dir.path() / "ui" / "uilogin").string();
        gh::Test::ManifestPath = (dir.path() / "StreamingAssets").string();
    }
    // The paths are static and would otherwise still point into this test's directory when later
    // tests run.
    void TearDown() override {
        gh::Test::ArchivePath = saved.first;
        gh::Test::ManifestPath = saved.second;
        EngineTest::TearDown();
    }
    std::vector<std::string> InfoLines() {
        std::vector<std::string> out;
        for (const auto& l : log.Lines())
            if (l.level == LogLevel::Info) out.push_back(l.text);
        return out;
    }
    test::TempDir dir;
    // Initialised when the fixture is constructed, before SetUp overwrites both paths.
    std::pair<std::string, std::string> saved{gh::Test::ArchivePath, gh::Test::ManifestPath};
};

TEST_F(TestComponent, LogsEveryArchiveOfTheManifestWithItsDependencies) {
    ArchivePacker login;
    login.AddTemplate("UILogin", R"({"format": "gamehost.template/1", "root": {"name": "UILogin"}})");
    dir.Write("ui/uilogin", login.Build());
    dir.Write(
        "StreamingAssets",
        ArchivePacker::BuildManifest(
            {{"ui/uilogin", {"common/atlas", "common/font"}}, {"common/atlas", {}}, {"common/font", {}}}));
    SceneObject::Create("Dev", true)->AddComponent<gh::Test>();
    Player::Step(0.1);
    EXPECT_NE(SceneObject::Find("UILogin(Clone)"), nullptr) << "the first template is instantiated";
    // Archives appear in name order although ui/uilogin was listed first, and an arrow line for
    // each dependency follows its archive.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"common/atlas", "common/font", "ui/uilogin",
                                                     "--->common/atlas", "--->common/font"}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(TestComponent, AMissingArchiveStopsTheStart) {
    SceneObject::Create("Dev", true)->AddComponent<gh::Test>();
    Player::Step(0.1);
    // Comparing the whole log also shows that the start ends here: the manifest is missing too,
    // yet nothing reports it.
    EXPECT_EQ(log.Formatted(), std::vector<std::string>{"[I] Failed to load archive!"});

    // The archive is there but the manifest is not: an error, and nothing listed.
    log.Clear();
    ArchivePacker login;
    login.AddTemplate("UILogin", R"({"format": "gamehost.template/1", "root": {"name": "UILogin"}})");
    dir.Write("ui/uilogin", login.Build());
    // A second object is used because the first component has already had its start.
    SceneObject::Create("Dev2", true)->AddComponent<gh::Test>();
    Player::Step(0.1);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(InfoLines().empty());
}

TEST_F(TestComponent, ClickLogsTheRealTime) {
    auto* t = SceneObject::Create("Dev", true)->AddComponent<gh::Test>();
    Player::Step(0.25);
    Player::Step(0.25);
    // Drops the message about the missing archive, leaving only the click's line. The two steps
    // add up to 0.5.
    log.Clear();
    t->OnClickBtn();
    EXPECT_EQ(log.Formatted(), std::vector<std::string>{"[I] OnClickBtn:0.5"});
}

}  // namespace
}  // namespace gh
