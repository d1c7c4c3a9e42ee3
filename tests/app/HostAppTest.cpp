#include <gtest/gtest.h>

#include <filesystem>

#include "EventFeed.h"
#include "HostApp.h"
#include "engine/android/JavaBridge.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/io/FileUtil.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

TEST(HostAppArgs, ParsesTheCommandLine) {
    std::string error;
    auto o = HostApp::ParseArgs({"--app", "demo", "--data", "d", "--frames", "5", "--dt", "0.1", "--events",
                                 "e.json", "--log", "l.txt", "--screen", "2340x1080", "--activity", "r.json"},
                                &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->app, "demo");
    EXPECT_EQ(o->data, "d");
    EXPECT_EQ(*o->frames, 5);
    EXPECT_DOUBLE_EQ(*o->dt, 0.1);
    EXPECT_EQ(o->events, "e.json");
    EXPECT_EQ(o->log, "l.txt");
    EXPECT_EQ(o->screenWidth, 2340);
    EXPECT_EQ(o->screenHeight, 1080);
    EXPECT_EQ(o->activity, "r.json");

    auto d = HostApp::ParseArgs({"--app", "x"}, &error);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->data, "./gamehost-data");
    EXPECT_FALSE(d->frames);
    EXPECT_FALSE(d->dt);
}

TEST(HostAppArgs, RefusesBadCommandLines) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{}, "--app is required"},
        {{"--app"}, "--app needs a value"},
        {{"--app", "a", "--frames", "-1"}, "--frames needs a whole number of frames"},
        {{"--app", "a", "--frames", "3x"}, "--frames needs a whole number of frames"},
        {{"--app", "a", "--dt", "0"}, "--dt needs a frame time in seconds, above 0 and at most 10"},
        {{"--app", "a", "--dt", "nan"}, "--dt needs a frame time in seconds, above 0 and at most 10"},
        {{"--app", "a", "--screen", "100"}, "--screen needs a size such as 1334x750"},
        {{"--app", "a", "--screen", "0x10"}, "--screen needs a size such as 1334x750"},
        {{"--app", "a", "--bogus"}, "unknown option --bogus"},
        {{"--app", "a", "--capture", "5"}, "--capture needs a frame and a file"},
        {{"--app", "a", "--capture", "x", "f.png"}, "--capture needs a whole number of frames"},
        {{"--app", "a", "--frames", "5", "--capture", "5", "f.png"},
         "--capture needs a frame that runs (below --frames)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(HostApp::ParseArgs(c.args, &error));
        EXPECT_EQ(error, c.error);
    }
}

class HostAppTest : public EngineTest {
protected:
    std::string MakeApp() {
        dir.Write("app/app.json", R"({"version": "1.23", "identifier": "com.test", "firstScene": "Start"})");
        dir.Write("app/Resources/scenes/Start.json",
                  R"({"format": "gamehost.template/1", "roots": [{"name": "Canvas", "rect": {}}]})");
        return (dir.path() / "app").string();
    }
    HostApp::Options Options(std::string app) {
        HostApp::Options o;
        o.app = std::move(app);
        o.data = (dir.path() / "data").string();
        o.dt = 0.1;
        return o;
    }
    TempDir dir;
};

TEST_F(HostAppTest, RunsTheRequestedFramesAndReadsTheAppPackage) {
    HostApp::Options o = Options(MakeApp());
    o.frames = 5;
    o.screenWidth = 2340;
    o.screenHeight = 1080;
    EXPECT_EQ(HostApp::Run(o), 0);
    EXPECT_EQ(Time::frameCount(), 5);
    EXPECT_EQ(Application::version(), "1.23");
    EXPECT_EQ(Application::identifier(), "com.test");
    EXPECT_EQ(Screen::width(), 2340);
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
}

TEST_F(HostAppTest, QuitEventEndsTheRunInItsFrame) {
    HostApp::Options o = Options(MakeApp());
    o.events = dir.Write("events.json", R"([{"frame": 2, "quit": true}, {"frame": 1, "focus": false}])");
    EXPECT_EQ(HostApp::Run(o), 0);
    // Frames 0, 1 and 2 ran; the run ended after frame 2.
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FALSE(Application::isFocused());
}

TEST_F(HostAppTest, MissingAppOrSceneFailsWithAnErrorLine) {
    HostApp::Options o = Options((dir.path() / "nothing").string());
    o.frames = 1;
    EXPECT_EQ(HostApp::Run(o), 1);
    EXPECT_TRUE(log.ContainsSubstring("cannot read"));

    dir.Write("app2/app.json", R"({"firstScene": "Nope"})");
    HostApp::Options o2 = Options((dir.path() / "app2").string());
    o2.frames = 1;
    EXPECT_EQ(HostApp::Run(o2), 1);
    EXPECT_TRUE(log.ContainsSubstring("Scene 'Nope' couldn't be loaded"));
}

TEST_F(HostAppTest, BrokenAppOrSceneFilesFailNamingTheFileAndTheJsonPath) {
    struct Case {
        const char* app;
        const char* scene;
        const char* error;
    };
    const Case cases[] = {
        {R"({"firstScene": 5})", nullptr, R"(app.json: "firstScene" must be a text, not number)"},
        {R"({"version": true})", nullptr, R"(app.json: "version" must be a text, not boolean)"},
        {R"({"firstScene": ""})", nullptr, R"(app.json: "firstScene" is empty)"},
        {R"({"settings": []})", nullptr, R"(app.json: "settings" must be an object, not array)"},
        {R"({"firstScene": "Start"})", R"({"format": "gamehost.template/1", "roots": [{"name": 5}]})",
         "Scene 'Start' couldn't be loaded: scenes/Start.json: /roots/0/name: expected a text, found number"},
        {R"({"firstScene": "Start"})",
         R"({"format": "gamehost.template/1", "roots": [{"name": "a"}, {"components": [{"type": "Canvas", "enabled": "no"}]}]})",
         "Scene 'Start' couldn't be loaded: scenes/Start.json: /roots/1/components/0/enabled: expected true "
         "or false, "
         "found string"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string app = "broken" + std::to_string(i++);
        dir.Write(app + "/app.json", c.app);
        if (c.scene) dir.Write(app + "/Resources/scenes/Start.json", c.scene);
        HostApp::Options o = Options((dir.path() / app).string());
        o.frames = 1;
        log.Clear();
        EXPECT_EQ(HostApp::Run(o), 1) << c.app;
        EXPECT_TRUE(log.ContainsSubstring(c.error)) << c.error;
        EXPECT_EQ(Time::frameCount(), 0) << "no frame ran";
    }
}

TEST_F(HostAppTest, TheActivityRulesComeFromTheAppPackageOrTheCommandLine) {
    const std::string app = MakeApp();
    HostApp::Options o = Options(app);
    o.frames = 1;
    // Without a rule file the activity answers with Java's defaults.
    EXPECT_EQ(HostApp::Run(o), 0);
    EXPECT_EQ(JavaBridge::Activity().Call<JavaString>("GetChannelInfo"), std::nullopt);

    dir.Write("app/activity.json", R"({"methods": {"GetChannelInfo": {"returns": "own"}}})");
    EXPECT_EQ(HostApp::Run(o), 0);
    EXPECT_EQ(JavaBridge::Activity().Call<JavaString>("GetChannelInfo"), "own");

    o.activity = dir.Write("other.json", R"({"methods": {"GetChannelInfo": {"returns": "given"}}})");
    EXPECT_EQ(HostApp::Run(o), 0);
    EXPECT_EQ(JavaBridge::Activity().Call<JavaString>("GetChannelInfo"), "given");

    // A malformed or missing file stops the player before the first frame.
    log.Clear();
    o.activity = dir.Write("bad.json", R"({"methods": {"GetChannelInfo": {"returns": []}}})");
    EXPECT_EQ(HostApp::Run(o), 2);
    EXPECT_TRUE(log.ContainsSubstring("methods.GetChannelInfo: \"returns\" must be a text"));
    o.activity = (dir.path() / "none.json").string();
    EXPECT_EQ(HostApp::Run(o), 2);
    EXPECT_TRUE(log.ContainsSubstring("cannot read the activity rule file"));
    JavaBridge::Reset();
}

TEST_F(HostAppTest, CaptureWritesTheDemosScreenAsAPng) {
    HostApp::Options o = Options(GAMEHOST_SOURCE_DIR "/demo");
    o.dt = 1.0 / 30;
    o.frames = 40;
    o.captureFrame = 30;
    o.captureFile = (dir.path() / "demo.png").string();
    ASSERT_EQ(HostApp::Run(o), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "gamehost: captured frame 30 to " + o.captureFile));
    std::optional<std::string> png = FileUtil::ReadAll(o.captureFile);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    Texture2D* shot = Texture2D::FromImage(*png, "shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 1334);
    EXPECT_EQ(shot->height(), 750);
    // The UI camera's background in a corner, and more than one colour on the screen.
    const Color32 corner = shot->GetPixel32(0, 0);
    bool other = false;
    for (int y = 0; y < shot->height() && !other; y += 7)
        for (int x = 0; x < shot->width() && !other; x += 7) other = !(shot->GetPixel32(x, y) == corner);
    EXPECT_TRUE(other);
    Object::DestroyImmediate(shot);

    // A file that cannot be written, or a frame that never runs, is a failed run.
    o.frames = 2;
    o.captureFrame = 1;
    // A folder stands where the file would go.
    o.captureFile = (dir.path() / "taken").string();
    std::filesystem::create_directories(o.captureFile);
    EXPECT_EQ(HostApp::Run(o), 1);
    EXPECT_TRUE(log.ContainsSubstring("gamehost: cannot write the capture " + o.captureFile));
    o.captureFrame = 50;
    o.frames = std::nullopt;
    o.events = dir.Write("quit.json", R"([{"frame": 3, "quit": true}])");
    EXPECT_EQ(HostApp::Run(o), 1);
    EXPECT_TRUE(log.ContainsSubstring("gamehost: the run ended before frame 50 to capture"));
}

TEST(EventFeedTest, RefusesMalformedFiles) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"{}", "events file is not a JSON list"},
        {R"([{"quit": true}])", "events entry 0 has no frame number"},
        {R"([{"frame": -1, "quit": true}])", "events entry 0 has no frame number"},
        {R"([{"frame": 1, "teleport": true}])", "events entry 0 has no known kind"},
        {R"([{"frame": 1, "message": "x"}])", "events entry 0: message must be an object"},
        {R"([{"frame": 1, "keyboard": "press"}])",
         R"(events entry 0: keyboard must be "type", "done" or "cancel")"},
        {R"([{"frame": 1, "keyboard": true}])",
         R"(events entry 0: keyboard must be "type", "done" or "cancel")"},
        {R"([{"frame": 0, "keyboard": "done"}, {"frame": 1, "keyboard": "type"}])",
         R"(events entry 1: keyboard "type" needs a text)"},
        {R"([{"frame": 1, "keyboard": "type", "text": 5}])",
         R"(events entry 0: keyboard "type" needs a text)"},
    };
    for (const Case& c : cases) {
        EventFeed f;
        std::string error;
        EXPECT_FALSE(f.Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace gh::test
