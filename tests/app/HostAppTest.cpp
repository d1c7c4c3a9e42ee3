/*
 * Runs the command-line player inside the test process and checks it from outside. Command lines
 * go through HostApp::ParseArgs; the run tests fill in HostApp::Options directly, write a small
 * app package into a temporary folder (or take the demo) and call HostApp::Run, then judge the
 * exit status, the captured log and the engine's static state, such as Time, Screen and
 * EventSystem. That state outlives Run, so it can be read afterwards, and a test that needs frames
 * counted from 0 in several runs resets the engine in between. The last test gives event texts to
 * EventFeed without running a player.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "EventFeed.h"
#include "HostApp.h"
#include "Register.h"
#include "engine/android/JavaBridge.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/io/FileUtil.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "engine/ui/EventSystem.h"
#include "support/EngineFixture.h"

namespace gh::test {
namespace {

// Four command lines go through the same parser: one with many options set, one with the bare
// minimum, one with the logging and dump options, and one that mixes a bad option with --help.
TEST(HostAppArgs, ParsesTheCommandLine) {
    std::string error;
    auto o = HostApp::ParseArgs({"--app", "demo", "--data", "d", "--frames", "5", "--dt", "0.1", "--events",
                                 "e.json", "--log", "l.txt", "--screen", "2340x1080", "--activity", "r.json"},
                                &error);
    // ASSERT rather than EXPECT: the lines below dereference the result, which is empty when
    // parsing fails.
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->help);
    EXPECT_EQ(o->app, "demo");
    EXPECT_EQ(o->data, "d");
    EXPECT_EQ(*o->frames, 5);
    EXPECT_DOUBLE_EQ(*o->dt, 0.1);
    EXPECT_EQ(o->events, "e.json");
    EXPECT_EQ(o->log, "l.txt");
    EXPECT_EQ(o->screenWidth, 2340);
    EXPECT_EQ(o->screenHeight, 1080);
    EXPECT_EQ(o->activity, "r.json");

    // With --app alone the optional values stay empty instead of taking a number, so "not given"
    // can be told from a real value; frame 0, for instance, is a valid frame to dump.
    auto d = HostApp::ParseArgs({"--app", "x"}, &error);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->data, "./gamehost-data");
    EXPECT_FALSE(d->frames);
    EXPECT_FALSE(d->dt);
    EXPECT_FALSE(d->logFrames);
    EXPECT_EQ(d->logLevel, LogLevel::Info);
    EXPECT_FALSE(d->dumpFrame);

    // --dump takes a frame and, after it, an optional file name: here 3 is the frame and
    // scene.json the file.
    auto l = HostApp::ParseArgs(
        {"--app", "x", "--log-level", "W", "--log-frames", "--dump", "3", "scene.json"}, &error);
    ASSERT_TRUE(l) << error;
    EXPECT_TRUE(l->logFrames);
    EXPECT_EQ(l->logLevel, LogLevel::Warning);
    EXPECT_EQ(*l->dumpFrame, 3);
    EXPECT_EQ(l->dumpFile, "scene.json");
    // Without a file after the frame the dump goes to standard output.
    auto s = HostApp::ParseArgs({"--app", "x", "--dump", "0", "--log-level", "E"}, &error);
    // The word after the frame is --log-level, which is read as the next option and not as the
    // dump's file, so dumpFile stays empty and the level still arrives.
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(*s->dumpFrame, 0);
    EXPECT_EQ(s->dumpFile, "");
    EXPECT_EQ(s->logLevel, LogLevel::Error);

    // --help wins over everything, even a command line that would be refused.
    auto h = HostApp::ParseArgs({"--bogus", "--help"}, &error);
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->help);
}

// Each refusal must give exactly the expected message. Numbers have to fill the whole argument
// ("3x" fails) and fit the type: the value of twenty nines is above the 64-bit maximum of
// 9223372036854775807. Frames count from 0, so --frames 5 runs frames 0 to 4 and a capture of
// frame 5 is refused, as is a dump of frame 2 with --frames 2.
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
        {{"--app", "a", "--log-level", "D"}, "--log-level needs I, W or E"},
        {{"--app", "a", "--log-level"}, "--log-level needs a value"},
        {{"--app", "a", "--dump"}, "--dump needs a frame"},
        {{"--app", "a", "--dump", "first"}, "--dump needs a whole number of frames"},
        {{"--app", "a", "--frames", "2", "--dump", "2"}, "--dump needs a frame that runs (below --frames)"},
        {{"--app", "a", "--frames", "99999999999999999999"}, "--frames needs a whole number of frames"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop, so a message left by an earlier case cannot satisfy a later
        // one.
        std::string error;
        EXPECT_FALSE(HostApp::ParseArgs(c.args, &error));
        EXPECT_EQ(error, c.error);
    }
}

// Builds app packages and options for the run tests. The helpers fill in Options without
// ParseArgs, so the parser's checks, such as a capture frame having to lie below the frame count,
// are not applied to them.
class HostAppTest : public EngineTest {
protected:
    // Writes the smallest app that runs and returns its folder. The scene has no GameMgr, so no
    // script runs and the player warns of it but still ends with status 0. A test that needs
    // another scene calls this first and then overwrites Start.json.
    std::string MakeApp() {
        dir.Write("app/app.json", R"({"version": "1.23", "identifier": "com.test", "firstScene": "Start"})");
        dir.Write("app/Resources/scenes/Start.json",
                  R"({"format": "gamehost.template/1", "roots": [{"name": "Canvas", "rect": {}}]})");
        return (dir.path() / "app").string();
    }
    // Runs the player on a fresh engine, as a new process would (frames counted from 0).
    int RunFresh(const HostApp::Options& o) {
        // Registration follows the reset, so that the component types are in place when Run loads
        // a scene that names them.
        Player::ResetEngine();
        RegisterEngineComponents();
        return HostApp::Run(o);
    }
    // The demo at 30 frames a second, for `frames` frames.
    HostApp::Options DemoOptions(int64_t frames) {
        // The demo is read from the source tree, while its data folder still comes from Options
        // and lies in the temporary folder, so a run does not write its data next to the sources.
        // The frame time replaces the 0.1 s set there.
        HostApp::Options o = Options(GAMEHOST_SOURCE_DIR "/demo");
        o.dt = 1.0 / 30;
        o.frames = frames;
        return o;
    }
    // The common base of the runs. The fixed frame time makes the engine's time depend on the
    // frame count and not on the speed of the machine. The frame limit stays unset, so a test must
    // set one or supply a quit event, or a run that starts properly would go on.
    HostApp::Options Options(std::string app) {
        HostApp::Options o;
        o.app = std::move(app);
        o.data = (dir.path() / "data").string();
        o.dt = 0.1;
        return o;
    }
    // GoogleTest builds a new fixture object for each test, so tests can use the same file names
    // without meeting each other's files.
    TempDir dir;
};

// Five frames of 0.1 s give frames 0 to 4, a frame count of 5 and a time of 0.5 s; the time is
// compared with a tolerance because 0.1 has no exact binary form.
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

// No frame limit is set here, so the quit event is what ends the run.
TEST_F(HostAppTest, QuitEventEndsTheRunInItsFrame) {
    HostApp::Options o = Options(MakeApp());
    o.events = dir.Write("events.json", R"([{"frame": 2, "quit": true}, {"frame": 1, "focus": false}])");
    EXPECT_EQ(HostApp::Run(o), 0);
    // Frames 0, 1 and 2 ran; the run ended after frame 2.
    EXPECT_EQ(Time::frameCount(), 3);
    // The focus entry is for frame 1 but stands after the quit entry in the file. That it took
    // effect shows that delivery goes by frame number and not by position in the list.
    EXPECT_FALSE(Application::isFocused());
}

// Two stages of starting can fail: reading the app package, and loading the first scene that a
// readable package names. Both give status 1. The log is not cleared in between, which does no
// harm because the second message names the scene Nope, unknown to the first run.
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

// The errors must lead to the exact place: the file, then for scenes a path whose list positions
// count from 0, so /roots/1/components/0/enabled is the first component of the second root. Cases
// with a null scene fail on app.json already and need no scene file.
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
    // The counter gives each case a folder of its own (broken0, broken1, ...), so a case without a
    // scene cannot pick up a file written by an earlier one.
    int i = 0;
    for (const Case& c : cases) {
        const std::string app = "broken" + std::to_string(i++);
        dir.Write(app + "/app.json", c.app);
        if (c.scene) dir.Write(app + "/Resources/scenes/Start.json", c.scene);
        HostApp::Options o = Options((dir.path() / app).string());
        o.frames = 1;
        // Cleared for each case, so the message looked for below must come from this run.
        log.Clear();
        EXPECT_EQ(HostApp::Run(o), 1) << c.app;
        EXPECT_TRUE(log.ContainsSubstring(c.error)) << c.error;
        EXPECT_EQ(Time::frameCount(), 0) << "no frame ran";
    }
}

// Walks through the sources of the activity's answers in rising precedence: no rules,
// activity.json beside app.json, then a file named in the options. The same options object is
// reused, so each step changes just one thing.
TEST_F(HostAppTest, TheActivityRulesComeFromTheAppPackageOrTheCommandLine) {
    const std::string app = MakeApp();
    HostApp::Options o = Options(app);
    o.frames = 1;
    // Without a rule file the activity answers with Java's defaults.
    EXPECT_EQ(HostApp::Run(o), 0);
    // The method returns a Java object, whose default is null; it arrives here as an empty
    // optional.
    EXPECT_EQ(JavaBridge::Activity().Call<JavaString>("GetChannelInfo"), std::nullopt);

    // The package's rule file is found by its name alone: o.activity is still empty for this run.
    dir.Write("app/activity.json", R"({"methods": {"GetChannelInfo": {"returns": "own"}}})");
    EXPECT_EQ(HostApp::Run(o), 0);
    EXPECT_EQ(JavaBridge::Activity().Call<JavaString>("GetChannelInfo"), "own");

    // The package's activity.json is still there and says "own", so the answer "given" proves that
    // the named file wins.
    o.activity = dir.Write("other.json", R"({"methods": {"GetChannelInfo": {"returns": "given"}}})");
    EXPECT_EQ(HostApp::Run(o), 0);
    EXPECT_EQ(JavaBridge::Activity().Call<JavaString>("GetChannelInfo"), "given");

    // A malformed or missing file stops the player before the first frame.
    log.Clear();
    o.activity = dir.Write("bad.json", R"({"methods": {"GetChannelInfo": {"returns": []}}})");
    // Status 2 marks a refused rule file, as it does a refused events file further down; a broken
    // app package or scene gives 1.
    EXPECT_EQ(HostApp::Run(o), 2);
    EXPECT_TRUE(log.ContainsSubstring("methods.GetChannelInfo: \"returns\" must be a text"));
    o.activity = (dir.path() / "none.json").string();
    EXPECT_EQ(HostApp::Run(o), 2);
    EXPECT_TRUE(log.ContainsSubstring("cannot read the activity rule file"));
    // The rules outlive a run, which is how the checks above can read them after Run has returned.
    // The reset keeps them from answering in a later test.
    JavaBridge::Reset();
}

// Covers one capture that succeeds and two that fail: one when the file is written, the other when
// the run ends too early.
TEST_F(HostAppTest, CaptureWritesTheDemosScreenAsAPng) {
    // At 30 frames a second, frame 30 comes after about one second of the demo, and the limit of
    // 40 lets the run go on past the capture.
    HostApp::Options o = DemoOptions(40);
    o.captureFrame = 30;
    o.captureFile = (dir.path() / "demo.png").string();
    ASSERT_EQ(HostApp::Run(o), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "gamehost: captured frame 30 to " + o.captureFile));
    std::optional<std::string> png = FileUtil::ReadAll(o.captureFile);
    ASSERT_TRUE(png);
    // These are the eight bytes that open any PNG file. The length is given explicitly so that the
    // comparison string holds exactly those eight.
    EXPECT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Decoding the file shows that it is a whole image and not just a valid header. The size
    // expected below is the default screen, as the options set none.
    Texture2D* shot = Texture2D::FromImage(*png, "shot");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 1334);
    EXPECT_EQ(shot->height(), 750);
    // The UI camera's background in a corner, and more than one colour on the screen.
    const Color32 corner = shot->GetPixel32(0, 0);
    bool other = false;
    // Looks at every seventh pixel in both directions and stops at the first that differs from the
    // corner. That is at most 191 x 108 = 20628 reads instead of about a million.
    for (int y = 0; y < shot->height() && !other; y += 7)
        for (int x = 0; x < shot->width() && !other; x += 7) other = !(shot->GetPixel32(x, y) == corner);
    EXPECT_TRUE(other);
    // The decoded texture was made by this test, so the test destroys it before starting further
    // runs.
    Object::DestroyImmediate(shot);

    // A file that cannot be written, or a frame that never runs, is a failed run.
    o.frames = 2;
    o.captureFrame = 1;
    // A folder stands where the file would go.
    o.captureFile = (dir.path() / "taken").string();
    // A folder with the name of the target file makes the write fail whatever rights the user
    // running the test has.
    std::filesystem::create_directories(o.captureFile);
    EXPECT_EQ(HostApp::Run(o), 1);
    EXPECT_TRUE(log.ContainsSubstring("gamehost: cannot write the capture " + o.captureFile));
    o.captureFrame = 50;
    // The limit of 2 is removed so that the quit event ends this run. With no limit to compare
    // with, a capture frame that is never reached shows up just when the run is over: the quit
    // comes in frame 3, long before frame 50.
    o.frames = std::nullopt;
    o.events = dir.Write("quit.json", R"([{"frame": 3, "quit": true}])");
    EXPECT_EQ(HostApp::Run(o), 1);
    EXPECT_TRUE(log.ContainsSubstring("gamehost: the run ended before frame 50 to capture"));
}

// A scene for the events file's clicks: a camera canvas scaled to 1334x750 holding a button at its
// top-right corner, an object without a rect and a rect outside every canvas.
constexpr const char* kClickScene = R"({"format": "gamehost.template/1", "roots": [
  {"name": "UICamera", "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 3.75}}]},
  {"name": "Canvas", "rect": {},
   "components": [{"type": "Canvas", "fields": {"renderMode": 1, "worldCamera": {"ref": "/UICamera", "component": "Camera"}}},
                  {"type": "CanvasScaler", "fields": {"uiScaleMode": 1, "referenceResolution": [1334, 750], "matchWidthOrHeight": 1}}],
   "children": [{"name": "BtnOk", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 80]},
                 "components": [{"type": "Image"}, {"type": "Button"}]}]},
  {"name": "Plain"},
  {"name": "Loose", "rect": {}}]})";

// Separates two moments of refusal, both with status 2: faults in the file's text or values are
// found before frame 0, while a click's target can be looked up only when its frame comes, since
// the scene must exist by then.
TEST_F(HostAppTest, RefusesBadEventsFilesWithStatus2) {
    MakeApp();
    dir.Write("app/Resources/scenes/Start.json", kClickScene);
    struct Case {
        const char* events;
        const char* error;
        int framesRun;  // before the player stopped
    };
    // The JSON errors give line and column from 1: in the second line of the broken list, column
    // 27 is the closing brace that cuts the word "true" short after "tru". For a failed delivery
    // the frame it belongs to does not count: a click due in frame 2 leaves frames 0 and 1, so
    // framesRun is 2.
    const Case cases[] = {
        // Refused when the file is read: no frame runs.
        {R"([{"frame": 0, "pointer": "click", "x": 1, "y": 2}])",
         R"(events entry 0: unknown pointer kind "click" (known: "down", "up", "move"))", 0},
        {R"([{"frame": 0, "pointer": 5, "x": 1, "y": 2}])",
         R"(events entry 0: unknown pointer kind 5 (known: "down", "up", "move"))", 0},
        {R"([{"frame": 0, "pointer": "down", "x": 1}])",
         R"(events entry 0: pointer needs the numbers "x" and "y" (screen pixels))", 0},
        {R"([{"frame": 0, "pointer": "up"}, {"frame": 1, "pointer": "up", "x": "1", "y": 2}])",
         R"(events entry 0: pointer needs the numbers "x" and "y" (screen pixels))", 0},
        {"[{\"frame\": 0, \"focus\": true},\n {\"frame\": 1, \"focus\": tru}]",
         "events file is not valid JSON: line 2, column 27: syntax error while parsing value - invalid "
         "literal; "
         "last read: '\"focus\": tru}'",
         0},
        {"[{\"frame\": 0}\n\n",
         "events file is not valid JSON: line 3, column 1: syntax error while parsing array - "
         "unexpected end of input; expected ']'",
         0},
        {R"([{"frame": 1, "focus": 5}])", "events entry 0: focus must be true or false", 0},
        {R"([{"frame": 0, "click": ""}])",
         R"(events entry 0: click needs the path of a scene object ("Canvas/Main/..."))", 0},
        // Refused when delivered: the frames before it ran.
        {R"([{"frame": 2, "click": "Canvas/BtnNo"}])",
         "events entry 0 (frame 2): click: no active scene object at Canvas/BtnNo", 2},
        {R"([{"frame": 0, "click": "Plain"}])", "events entry 0 (frame 0): click: Plain has no rect", 0},
        {R"([{"frame": 1, "focus": true}, {"frame": 1, "click": "Loose"}])",
         "events entry 1 (frame 1): click: Loose is on no canvas", 1},
    };
    for (const Case& c : cases) {
        HostApp::Options o = Options((dir.path() / "app").string());
        // Ends the run if a bad file were accepted by mistake; the case then fails on its status
        // instead of running on.
        o.frames = 5;
        o.events = dir.Write("events.json", c.events);
        log.Clear();
        // The fresh engine sets the frame count back to 0, without which framesRun could not be
        // compared case by case.
        EXPECT_EQ(RunFresh(o), 2) << c.events;
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("gamehost: ") + c.error))
            << c.events << "\n"
            << testing::PrintToString(log.Formatted());
        EXPECT_EQ(Time::frameCount(), c.framesRun) << c.events;
    }
}

// A click entry names an object and not a position, so the player has to work out the screen point
// from the canvas layout. Two screens of different shape show that the canvas scale is taken into
// account.
TEST_F(HostAppTest, ClickPressesTheCentreOfTheObjectsRectOnScreen) {
    MakeApp();
    dir.Write("app/Resources/scenes/Start.json", kClickScene);
    struct Case {
        int width, height;
        Vector2 centre;  // of BtnOk on that screen, in pixels from the bottom-left corner
    };
    // The canvas scales with the screen's height: 750 pixels high it is 1334 units wide, 1080 high
    // 1625 units (2340 / 1.44), and the button keeps its top-right corner.
    const Case cases[] = {{1334, 750, {1234, 710}}, {2340, 1080, {2196, 1022.4f}}};
    // At 1334x750 the scale is 1: half of the 200x80 button is 100 by 40, so its centre lies at
    // 1334 - 100 = 1234 and 750 - 40 = 710. At 2340x1080 the scale is 1080 / 750 = 1.44: the half
    // size becomes 144 by 57.6, which gives 2196 and 1022.4.
    for (const Case& c : cases) {
        HostApp::Options o = Options((dir.path() / "app").string());
        o.frames = 2;
        o.screenWidth = c.width;
        o.screenHeight = c.height;
        o.events = dir.Write("events.json", R"([{"frame": 1, "click": "Canvas/BtnOk"}])");
        ASSERT_EQ(RunFresh(o), 0) << testing::PrintToString(log.Formatted());
        // Fetched after the run and again for each case, because RunFresh resets the engine and a
        // reference from an earlier case could no longer be relied on.
        const PointerEventData& p = EventSystem::current().pointerData();
        EXPECT_NEAR(p.pressPosition.x, c.centre.x, 0.5f) << c.width;
        EXPECT_NEAR(p.pressPosition.y, c.centre.y, 0.5f) << c.width;
        EXPECT_EQ(p.clickCount, 1) << c.width;
    }
}

// Entries the run never reaches are a warning and leave the status at 0. Entries are numbered by
// their place in the file, from 0, even though they are delivered by frame; the lists here are out
// of frame order to keep the two apart.
TEST_F(HostAppTest, WarnsOfEventsEntriesTheRunNeverReached) {
    const std::string app = MakeApp();
    HostApp::Options o = Options(app);
    // Frames 0 to 4 run, so the entry for frame 4 is the last one delivered, and those for frames
    // 5 and 7 are left over.
    o.frames = 5;
    o.events = dir.Write("late.json", R"([{"frame": 4, "focus": false}, {"frame": 7, "focus": true},
                                          {"frame": 5, "pause": true}])");
    EXPECT_EQ(RunFresh(o), 0);
    EXPECT_FALSE(log.ContainsSubstring("events entry 0"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "gamehost: events entry 2 (frame 5) was not delivered: the run ended after 5 frames"));
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "gamehost: events entry 1 (frame 7) was not delivered: the run ended after 5 frames"));

    // A quit ends the run before the frames that follow it.
    log.Clear();
    o.frames = std::nullopt;
    // The quit in frame 1 lets frames 0 and 1 run, hence "after 2 frames". The focus entry stands
    // first in the file but is due in frame 3, so it is the one left over.
    o.events = dir.Write("quit.json", R"([{"frame": 3, "focus": false}, {"frame": 1, "quit": true}])");
    EXPECT_EQ(RunFresh(o), 0);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning,
                     "gamehost: events entry 0 (frame 3) was not delivered: the run ended after 2 frames"));
}

// Sorts starts without a running script into two groups. A scene whose manager is missing or
// disabled may still be shown, so the player warns and ends with 0. A manager that starts but
// cannot run Main.lua, whether the file is missing, does not compile or raises an error, ends the
// run with 1.
TEST_F(HostAppTest, AStartThatRunsNoScriptIsReported) {
    struct Case {
        const char* scene;
        const char* mainLua;  // none: no Main.lua
        int status;
        const char* line;  // expected; none: no line of the player's own
    };
    const char* noManager = R"({"format": "gamehost.template/1", "roots": [{"name": "Canvas", "rect": {}}]})";
    const char* manager =
        R"({"format": "gamehost.template/1", "roots": [{"name": "GameMgr", "components": [{"type": "GameMgr"}]}]})";
    const char* disabled =
        R"({"format": "gamehost.template/1", "roots": [{"name": "GameMgr", "components": [{"type": "GameMgr", "enabled": false}]}]})";
    const Case cases[] = {
        {noManager, nullptr, 0,
         "[W] gamehost: the first scene 'Start' has no game manager (an active scene object with a GameMgr "
         "component): no script will run"},
        {disabled, "function Main() end", 0,
         "[W] gamehost: the first scene 'Start' ran no script in its first frame: its game manager did not "
         "start"},
        {manager, nullptr, 1, "[E] gamehost: the app did not start: Main.lua could not be run"},
        {manager, "function Main(", 1, "[E] gamehost: the app did not start: Main.lua could not be run"},
        {manager, "error('no luck')", 1, "[E] gamehost: the app did not start: Main.lua could not be run"},
        {manager, "function Main() print('started') end", 0, nullptr},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A folder for each case matters here: the second case writes a Main.lua, and the third
        // expects to find none.
        const std::string app = "start" + std::to_string(i++);
        dir.Write(app + "/app.json", R"({"firstScene": "Start"})");
        dir.Write(app + "/Resources/scenes/Start.json", c.scene);
        if (c.mainLua) dir.Write(app + "/Resources/Lua/Main.lua", c.mainLua);
        HostApp::Options o = Options((dir.path() / app).string());
        o.frames = 3;
        log.Clear();
        EXPECT_EQ(RunFresh(o), c.status) << app;
        std::vector<std::string> own;
        // Keeps just the player's own lines, so that messages from the engine or from Lua do not
        // disturb the comparison. Comparing the whole list below also catches a second line or a
        // repeated one.
        for (const std::string& l : log.Formatted())
            if (l.find("gamehost: ") != std::string::npos) own.push_back(l);
        if (c.line)
            EXPECT_EQ(own, std::vector<std::string>{c.line}) << app;
        else
            EXPECT_TRUE(own.empty()) << app << ": " << testing::PrintToString(own);
        // A failed start stops the run after the frame it failed in.
        if (c.status == 1) {
            // Three frames were asked for; the start fails in frame 0, which still counts as run,
            // so the count is 1.
            EXPECT_EQ(Time::frameCount(), 1) << app;
        }
    }
}

// Checks a dump in two ways: the JSON must show the demo's lobby as it stood after frame 1, and
// the scene loader must accept the same text.
TEST_F(HostAppTest, DumpOfTheDemoReloadsAsAScene) {
    HostApp::Options o = DemoOptions(3);
    o.dumpFrame = 1;
    o.dumpFile = (dir.path() / "scene.json").string();
    ASSERT_EQ(HostApp::Run(o), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "gamehost: dumped frame 1 to " + o.dumpFile));
    const std::optional<std::string> text = FileUtil::ReadAll(o.dumpFile);
    ASSERT_TRUE(text);
    const nlohmann::json dumped = nlohmann::json::parse(*text);

    // What the dump shows of the lobby after frame 1: the hall open on its layer, its start button.
    auto child = [](const nlohmann::json& node, const std::string& name) -> const nlohmann::json* {
        // A node may have no "children" key, and reading a missing key of a const JSON object with
        // [] is undefined behaviour, so its presence is tested first.
        if (!node.contains("children")) return nullptr;
        // The result points into the node passed in and is valid as long as that document lives;
        // here it is dumped, which stays unchanged to the end of the test.
        for (const nlohmann::json& c : node["children"])
            if (c["name"] == name) return &c;
        return nullptr;
    };
    const nlohmann::json* canvas = nullptr;
    for (const nlohmann::json& r : dumped["roots"])
        if (r["name"] == "Canvas") canvas = &r;
    ASSERT_NE(canvas, nullptr);
    const nlohmann::json* main = child(*canvas, "Main");
    // A missing step passes null down the chain instead of being dereferenced, so one check on
    // hall covers Main, WindowUI and the hall itself, and its message prints the start of the dump
    // to show what was there.
    const nlohmann::json* layer = main ? child(*main, "WindowUI") : nullptr;
    const nlohmann::json* hall = layer ? child(*layer, "UIHall(Clone)") : nullptr;
    ASSERT_NE(hall, nullptr) << dumped.dump(1).substr(0, 2000);
    const nlohmann::json* start = child(*hall, "BtnStart");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->contains("rect"));
    EXPECT_EQ((*start)["active"], true);

    // Read back into a fresh engine as a scene, with no complaint.
    Player::ResetEngine();
    // Without HostApp::Run, the test prepares what the loader needs by hand: the component types
    // and, on the next line, the folder in which the demo's resources are found.
    RegisterSystemComponents();
    Resources::SetRoot(GAMEHOST_SOURCE_DIR "/demo/Resources");
    log.Clear();
    std::vector<SceneObject*> roots;
    std::string error;
    // The name passed last is the one the log check below searches for, so a complaint about the
    // dumped file can be told from other messages.
    ASSERT_TRUE(TemplateIO::LoadScene(*text, &roots, &error, "scene.json")) << error;
    EXPECT_EQ(roots.size(), dumped["roots"].size());
    // Nothing in the file is refused or unknown. (The hall's view cannot bind its script while no
    // Lua state is running: that is the view's own error, not the file's.)
    for (const std::string& l : log.Formatted()) EXPECT_EQ(l.find("scene.json"), std::string::npos) << l;
    // The engine was reset after the run, so the button found here comes from the reloaded dump
    // and not from the demo that wrote it.
    EXPECT_NE(SceneObject::Find("Canvas/Main/WindowUI/UIHall(Clone)/BtnStart"), nullptr);
}

// Covers the parser by itself, with no engine or app. A frame must be a JSON integer from 0 up to
// the 64-bit maximum: 1.5, "1", -1 and 9223372036854775808 (one above that maximum) are refused
// alike. Keyboard "type" needs a text but "done" does not, so in the two-entry list the error
// names entry 1. The number 1e999 is too large for a double and fails in the JSON reader, before
// the entries are looked at.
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
        // Every kind's values are checked when the file is read, never when they are delivered.
        {R"([{"frame": 1.5, "quit": true}])", "events entry 0 has no frame number"},
        {R"([{"frame": 9223372036854775808, "quit": true}])", "events entry 0 has no frame number"},
        {R"([{"frame": "1", "quit": true}])", "events entry 0 has no frame number"},
        {R"([5])", "events entry 0 has no frame number"},
        {R"([{"frame": 1, "quit": 1}])", "events entry 0: quit must be true or false"},
        {R"([{"frame": 1, "pause": "yes"}])", "events entry 0: pause must be true or false"},
        {R"([{"frame": 1, "focus": null}])", "events entry 0: focus must be true or false"},
        {R"([{"frame": 1, "message": {"object": "A"}}])",
         R"(events entry 0: message needs texts "object" and "method")"},
        {R"([{"frame": 1, "message": {"object": 5, "method": "M"}}])",
         R"(events entry 0: message needs texts "object" and "method")"},
        {R"([{"frame": 1, "message": {"object": "A", "method": "M", "text": 5}}])",
         R"(events entry 0: message "text" must be a text)"},
        {R"([{"frame": 1, "click": ["Canvas"]}])",
         R"(events entry 0: click needs the path of a scene object ("Canvas/Main/..."))"},
        {R"([{"frame": 1, "pointer": "down", "x": 1, "y": 1e999}])",
         "events file is not valid JSON: number overflow parsing '1e999'"},
        {R"([{"frame": 1, "focus": true, "pause": true}])",
         R"(events entry 0 has more than one kind ("focus", "pause"))"},
    };
    for (const Case& c : cases) {
        // A new feed for each case, so nothing kept from an earlier text can influence the result.
        EventFeed f;
        std::string error;
        EXPECT_FALSE(f.Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace gh::test
