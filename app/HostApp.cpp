/*
 * Reads the command line into Options, sets the engine up from them and steps it until the frame
 * limit, a quit request or a failure ends the run. Run adds the log sinks first so that later
 * failures are printed, then loads the events file, the app package, the activity rules and the
 * first scene. RunFrames takes over from there: in each frame it delivers events, steps the player
 * and then writes a capture or dump that is due. Helpers report failure as false with an error
 * text, which their callers log and turn into an exit status.
 */
#include "HostApp.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EventFeed.h"
#include "Register.h"
#include "engine/android/SimulatedActivity.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/io/FileUtil.h"
#include "engine/log/Log.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/render/CanvasRasterizer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateIO.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace gh {

namespace {

// A frame number of the command line: a whole number from 0.
bool ParseFrameNumber(const std::string& text, int64_t& n) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Refuses a text without digits, one with something after them ("10x"), a negative number and
    // one too large for the type. n is left as it was on failure.
    if (end == text.c_str() || *end || v < 0 || errno == ERANGE) return false;
    n = v;
    return true;
}

}  // namespace

const char* HostApp::Usage() {
    // Ends without a newline: main adds one, and Help continues with its own.
    return "usage: gamehost --app DIR [--data DIR] [--frames N] [--dt SECONDS] [--events FILE] [--log FILE]\n"
           "                [--log-level I|W|E] [--log-frames] [--screen WxH] [--activity FILE]\n"
           "                [--capture FRAME FILE] [--dump FRAME [FILE]]\n"
           "       gamehost --help";
}

std::string HostApp::Help() {
    // The defaults, limits and exit statuses told here are set in Options, ParseArgs, Run and
    // RunFrames, and must be changed together with them.
    return std::string(Usage()) +
           "\n\n"
           "Boots the app package DIR headless, runs its frames and prints the engine log, one line per "
           "entry\n"
           "([I] information, [W] warning, [E] error).\n"
           "\n"
           "  --app DIR             the app package: app.json, Resources/, StreamingAssets/ (required)\n"
           "  --data DIR            the persistent data folder, holding the download folder\n"
           "                        (default ./gamehost-data)\n"
           "  --frames N            stop after N frames (numbered from 0); without it, run until the app "
           "quits\n"
           "  --dt SECONDS          a fixed virtual frame time (above 0, at most 10): frames run back to "
           "back;\n"
           "                        without it, real time paced at the app's frame rate\n"
           "  --events FILE         timed inputs: a JSON list of {\"frame\": N, <kind>: ...} "
           "(docs/player.md)\n"
           "  --log FILE            also write every log line to FILE\n"
           "  --log-level I|W|E     the least level standard output shows (default I); --log keeps every "
           "line\n"
           "  --log-frames          start each log line with the number of the frame that wrote it\n"
           "  --screen WxH          the screen size in pixels (default 1334x750)\n"
           "  --activity FILE       the simulated activity's rule file (default: activity.json of the app)\n"
           "  --capture FRAME FILE  after frame FRAME, write the screen to FILE as a PNG\n"
           "  --dump FRAME [FILE]   after frame FRAME, write the scene hierarchy as a scene file to FILE,\n"
           "                        or to standard output\n"
           "  --help                print this help and exit\n"
           "\n"
           "Exit status: 0 after a normal quit (the app quit, an events file quit entry, or N frames ran);\n"
           "1 when the app package, its first scene or its Main.lua cannot be loaded, or a capture or dump\n"
           "cannot be written; 2 for a bad command line, events file or activity rule file.\n";
}

std::optional<HostApp::Options> HostApp::ParseArgs(const std::vector<std::string>& args, std::string* error) {
    Options o;
    // --help wins wherever it stands, even beside a bad option or in the place of a value. The
    // result may then have no app, so the caller must test help before calling Run.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        o.help = true;
        return o;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i onto the value, so the loop's own ++i lands on the next option: in "--app d
        // --frames 3", i goes from 0 to 1 here and to 2 in the loop. The next word is taken
        // whatever it looks like. `a` still refers to the option, which the error text needs.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        const std::string* v = nullptr;
        // Handled before the list below because these options take a frame and a file, while
        // value() takes exactly one word.
        if (a == "--capture" || a == "--dump") {
            // --capture FRAME FILE, --dump FRAME [FILE]
            const bool capture = a == "--capture";
            if (!ParseFrameAndFile(args, i, capture, capture ? o.captureFrame : o.dumpFrame,
                                   capture ? o.captureFile : o.dumpFile, error))
                return std::nullopt;
            continue;
        }
        if (a == "--log-frames") {
            o.logFrames = true;
            continue;
        }
        // This list and the chain below must agree: a name missing here is reported as unknown,
        // and one missing below has its value silently dropped.
        if (a == "--app" || a == "--data" || a == "--frames" || a == "--dt" || a == "--events" ||
            a == "--log" || a == "--screen" || a == "--activity" || a == "--log-level") {
            if (!(v = value())) return std::nullopt;
        } else {
            *error = "unknown option " + a;
            return std::nullopt;
        }
        char* end = nullptr;
        if (a == "--app") {
            o.app = *v;
        } else if (a == "--data") {
            o.data = *v;
        } else if (a == "--frames") {
            int64_t n = 0;
            if (!ParseFrameNumber(*v, n)) {
                *error = "--frames needs a whole number of frames";
                return std::nullopt;
            }
            // 0 is allowed: the app and its first scene are loaded, but no frame runs.
            o.frames = n;
        } else if (a == "--dt") {
            double d = std::strtod(v->c_str(), &end);
            // Written as !(d > 0) so that "nan", which strtod accepts, is refused too; d <= 0
            // would be false for it. "inf" fails the upper limit.
            if (end == v->c_str() || *end || !(d > 0) || d > 10) {
                *error = "--dt needs a frame time in seconds, above 0 and at most 10";
                return std::nullopt;
            }
            o.dt = d;
        } else if (a == "--events") {
            o.events = *v;
        } else if (a == "--log") {
            o.log = *v;
        } else if (a == "--log-level") {
            if (*v == "I")
                o.logLevel = LogLevel::Info;
            else if (*v == "W")
                o.logLevel = LogLevel::Warning;
            else if (*v == "E")
                o.logLevel = LogLevel::Error;
            else {
                *error = "--log-level needs I, W or E";
                return std::nullopt;
            }
        } else if (a == "--activity") {
            o.activity = *v;
        } else if (a == "--screen") {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // The fourth conversion catches trailing text: "1334x750" converts 3 items,
            // "1334x750p" 4 and "1334x" 2, and only 3 passes.
            if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') ||
                w <= 0 || h <= 0 || w > 100000 || h > 100000) {
                *error = "--screen needs a size such as 1334x750";
                return std::nullopt;
            }
            o.screenWidth = w;
            o.screenHeight = h;
        }
    }
    if (o.app.empty()) {
        *error = "--app is required";
        return std::nullopt;
    }
    // Frames count from 0, so --frames 10 runs 0 to 9: --capture 9 passes and --capture 10 is
    // refused. Without --frames the end is unknown here, and RunFrames reports a frame that was
    // not reached.
    if (o.captureFrame && o.frames && *o.captureFrame >= *o.frames) {
        *error = "--capture needs a frame that runs (below --frames)";
        return std::nullopt;
    }
    if (o.dumpFrame && o.frames && *o.dumpFrame >= *o.frames) {
        *error = "--dump needs a frame that runs (below --frames)";
        return std::nullopt;
    }
    return o;
}

bool HostApp::ParseFrameAndFile(const std::vector<std::string>& args, size_t& i, bool fileRequired,
                                std::optional<int64_t>& frame, std::string& file, std::string* error) {
    // A copy of the option's name for the error texts, since i moves on below.
    const std::string option = args[i];
    // The last word needed is at i + 2 with a required file and at i + 1 without, and it must lie
    // inside args.
    if (i + (fileRequired ? 2 : 1) >= args.size()) {
        *error = option + (fileRequired ? " needs a frame and a file" : " needs a frame");
        return false;
    }
    int64_t n = 0;
    if (!ParseFrameNumber(args[++i], n)) {
        *error = option + " needs a whole number of frames";
        return false;
    }
    frame = n;
    // Options all start with "--": anything else after the frame is the file.
    if (fileRequired || (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)) file = args[++i];
    return true;
}

bool HostApp::WriteCapture(const std::string& path, std::string* error) {
    Texture2D* screen = CanvasRasterizer::RenderScreen();
    const std::string png = screen->EncodeToPNG();
    // The texture is destroyed as soon as it is encoded, ahead of both returns, so a failed write
    // does not leak it.
    Object::DestroyImmediate(screen);
    if (png.empty() || !FileUtil::WriteAll(path, png)) {
        *error = "cannot write the capture " + path;
        return false;
    }
    // The frame has already been stepped, so the count stands one past it: after frame 0 it is 1.
    Log::Info("gamehost: captured frame " + std::to_string(Time::frameCount() - 1) + " to " + path);
    return true;
}

bool HostApp::LoadActivityRules(const Options& o, const std::string& appDir, std::string* error) {
    std::string path = o.activity;
    if (path.empty()) {
        std::filesystem::path own = std::filesystem::path(appDir) / SimulatedActivity::kRuleFile;
        std::error_code ec;
        // An app without a rule file is no failure: the run goes on without loading rules. A file
        // named by --activity skips this test and must load. The error_code form reports a file
        // system error as "no such file" instead of throwing.
        if (!std::filesystem::is_regular_file(own, ec)) return true;
        path = own.string();
    }
    return SimulatedActivity::LoadFile(path, error);
}

bool HostApp::WriteDump(const std::string& path, std::string* error) {
    std::vector<const SceneObject*> roots;
    // Roots that are no longer alive are left out of the scene file.
    for (const Transform* t : World::RootTransforms())
        if (t->IsAlive()) roots.push_back(t->gameObject());
    const std::string text = TemplateIO::SaveScene(roots).dump(1) + "\n";
    const std::string frame = std::to_string(Time::frameCount() - 1);
    if (path.empty()) {
        // Only this heading goes through the log. The scene itself is written straight to standard
        // output, so its lines carry no log prefix and do not appear in the --log file.
        Log::Info("gamehost: the scene after frame " + frame + " follows");
        std::fwrite(text.data(), 1, text.size(), stdout);
        return true;
    }
    if (!FileUtil::WriteAll(path, text)) {
        *error = "cannot write the dump " + path;
        return false;
    }
    Log::Info("gamehost: dumped frame " + frame + " to " + path);
    return true;
}

bool HostApp::CheckGameManager() {
    if (ScriptStartState() != ScriptStart::NoGameManager) return true;
    Log::Warning(
        "gamehost: the first scene '" + Application::firstScene() +
        "' has no game manager (an active scene object with a GameMgr component): no script will run");
    return false;
}

int HostApp::Run(const Options& o) {
    // Must come before anything is written to stdout. With line buffering, a reader on a pipe sees
    // each line as it is finished.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The log line as both sinks write it.
    auto format = [&o](LogLevel level, std::string_view text) {
        std::string line = Log::Format(level, text);
        if (o.logFrames) line = std::to_string(Time::frameCount()) + " " + line;
        return line;
    };
    int stdoutSink = Log::AddSink([&o, format](LogLevel level, std::string_view text) {
        // Relies on LogLevel rising from Info through Warning to Error. The file sink has no such
        // test and so keeps every line.
        if (level < o.logLevel) return;
        std::string line = format(level, text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    });
    std::ofstream logFile;
    int fileSink = 0;
    if (!o.log.empty()) {
        logFile.open(o.log, std::ios::trunc);
        if (!logFile) {
            // Goes to stderr because the log file is what failed; finish does not exist yet, so
            // the sink is removed by hand.
            std::fprintf(stderr, "gamehost: cannot write log file %s\n", o.log.c_str());
            Log::RemoveSink(stdoutSink);
            return 2;
        }
        fileSink = Log::AddSink([&logFile, format](LogLevel level, std::string_view text) {
            logFile << format(level, text) << '\n';
            // Flushed line by line, so the file is complete up to the last entry even if the
            // process dies.
            logFile.flush();
        });
    }
    // Returns from here on must go through finish: the sinks refer to o and logFile, which do not
    // outlive this call.
    auto finish = [&](int status) {
        std::fflush(stdout);
        Log::RemoveSink(stdoutSink);
        if (fileSink) Log::RemoveSink(fileSink);
        return status;
    };

    EventFeed events;
    std::string error;
    // Loaded before the app, so a bad events file is refused before anything of the app starts.
    // Kinds added by subsystems must be registered by this point, or their entries count as
    // unknown.
    if (!o.events.empty() && !events.Load(o.events, &error)) {
        Log::Error("gamehost: " + error);
        return finish(2);
    }

    // Made absolute first, then tidied as text alone: from /work, "x/../app" becomes "/work/app"
    // even if x does not exist.
    std::filesystem::path appDir = std::filesystem::absolute(o.app).lexically_normal();
    std::filesystem::path dataDir = std::filesystem::absolute(o.data).lexically_normal();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!Application::Load(appDir.string(), dataDir.string(), &error)) {
        Log::Error("gamehost: " + error);
        return finish(1);
    }
    // The screen size, resource root and component types are set before LoadScene, so the scene's
    // objects find them in place.
    Screen::SetSize(o.screenWidth, o.screenHeight);
    Resources::SetRoot((appDir / "Resources").string());
    RegisterSystemComponents();
    if (!LoadActivityRules(o, appDir.string(), &error)) {
        Log::Error("gamehost: " + error);
        return finish(2);
    }

    if (!SceneManager::LoadScene(Application::firstScene())) return finish(1);
    const int status = RunFrames(o, events);
    // Runs whatever status the frames ended with, and before finish, so that lines logged during
    // shutdown still reach both sinks.
    Player::Shutdown();
    return finish(status);
}

int HostApp::RunFrames(const Options& o, EventFeed& events) {
    const bool hasGameMgr = CheckGameManager();
    int status = 0;
    std::string error;
    bool captured = false, dumped = false;
    int64_t frame = 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (; !o.frames || frame < *o.frames; ++frame) {
        // Delivered before the step, so that input queued for a frame is there when that frame
        // runs. A failure ends the run at once, without the closing reports below.
        if (!events.Deliver(frame, &error)) {
            Log::Error("gamehost: " + error);
            return 2;
        }
        if (o.dt) {
            // No clock and no sleep: app time advances by the same amount per frame however fast
            // the machine is.
            Player::Step(*o.dt);
        } else {
            // Pace real time at the target frame rate (60 when the app sets none). The first frame
            // starts at once, with one frame period as its time.
            int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
            const auto period =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            // If the last frame took longer than the period, this moment has passed and the call
            // returns at once. At 60 fps the period is about 16.7 ms; after a 25 ms frame there is
            // no wait and dt is about 0.025.
            if (frame > 0) std::this_thread::sleep_until(last + period);
            auto now = Clock::now();
            double dt = frame > 0 ? std::chrono::duration<double>(now - last).count() : 1.0 / fps;
            // Set to the real time and not to last + period, so a slow frame is not followed by a
            // burst of short ones to catch up.
            last = now;
            Player::Step(dt);
        }
        if (o.captureFrame && frame == *o.captureFrame) {
            // Set before the write, so a failed write is not also reported below as a frame never
            // reached. The run goes on, but its status stays 1.
            captured = true;
            if (!WriteCapture(o.captureFile, &error)) {
                Log::Error("gamehost: " + error);
                status = 1;
            }
        }
        if (o.dumpFrame && frame == *o.dumpFrame) {
            dumped = true;
            if (!WriteDump(o.dumpFile, &error)) {
                Log::Error("gamehost: " + error);
                status = 1;
            }
        }
        // The game manager runs Main.lua in its Start, in the first frame.
        const ScriptStart start = ScriptStartState();
        // Tested after the capture and dump, so these are still written for the frame in which the
        // script failed.
        if (start == ScriptStart::Failed) {
            Log::Error("gamehost: the app did not start: Main.lua could not be run");
            return 1;
        }
        // Without a game manager CheckGameManager has already warned, so the start is only judged
        // when there is one.
        if (frame == 0 && hasGameMgr && start == ScriptStart::Pending)
            Log::Warning("gamehost: the first scene '" + Application::firstScene() +
                         "' ran no script in its first frame: its game manager did not start");
        if (Application::IsQuitRequested()) {
            // break skips the loop's own ++frame. Counting here keeps frame equal to the number of
            // frames run: a quit in frame 4 gives 5.
            ++frame;
            break;
        }
    }
    // ParseArgs has refused frames beyond --frames, so this means a quit came first. It turns even
    // a normal quit into status 1, since the file asked for does not exist.
    if (o.captureFrame && !captured) {
        Log::Error("gamehost: the run ended before frame " + std::to_string(*o.captureFrame) + " to capture");
        status = 1;
    }
    if (o.dumpFrame && !dumped) {
        Log::Error("gamehost: the run ended before frame " + std::to_string(*o.dumpFrame) + " to dump");
        status = 1;
    }
    events.WarnUndelivered(frame);
    return status;
}

}  // namespace gh
