#include "HostApp.h"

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

namespace gh {

const char* HostApp::Usage() {
    return "usage: gamehost --app DIR [--data DIR] [--frames N] [--dt SECONDS] [--events FILE] [--log FILE] "
           "[--screen WxH] [--activity FILE] [--capture FRAME FILE]";
}

std::optional<HostApp::Options> HostApp::ParseArgs(const std::vector<std::string>& args, std::string* error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) {
                *error = a + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        const std::string* v = nullptr;
        if (a == "--capture") {
            if (!ParseCapture(args, i, o, error)) return std::nullopt;
            continue;
        }
        if (a == "--app" || a == "--data" || a == "--frames" || a == "--dt" || a == "--events" ||
            a == "--log" || a == "--screen" || a == "--activity") {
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
            long long n = std::strtoll(v->c_str(), &end, 10);
            if (end == v->c_str() || *end || n < 0) {
                *error = "--frames needs a whole number of frames";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--dt") {
            double d = std::strtod(v->c_str(), &end);
            if (end == v->c_str() || *end || !(d > 0) || d > 10) {
                *error = "--dt needs a frame time in seconds, above 0 and at most 10";
                return std::nullopt;
            }
            o.dt = d;
        } else if (a == "--events") {
            o.events = *v;
        } else if (a == "--log") {
            o.log = *v;
        } else if (a == "--activity") {
            o.activity = *v;
        } else if (a == "--screen") {
            int w = 0, h = 0;
            char x = 0, extra = 0;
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
    if (o.captureFrame && o.frames && *o.captureFrame >= *o.frames) {
        *error = "--capture needs a frame that runs (below --frames)";
        return std::nullopt;
    }
    return o;
}

bool HostApp::ParseCapture(const std::vector<std::string>& args, size_t& i, Options& o, std::string* error) {
    if (i + 2 >= args.size()) {
        *error = "--capture needs a frame and a file";
        return false;
    }
    const std::string& frame = args[++i];
    char* end = nullptr;
    long long n = std::strtoll(frame.c_str(), &end, 10);
    if (end == frame.c_str() || *end || n < 0) {
        *error = "--capture needs a whole number of frames";
        return false;
    }
    o.captureFrame = n;
    o.captureFile = args[++i];
    return true;
}

bool HostApp::WriteCapture(const std::string& path, std::string* error) {
    Texture2D* screen = CanvasRasterizer::RenderScreen();
    const std::string png = screen->EncodeToPNG();
    Object::DestroyImmediate(screen);
    if (png.empty() || !FileUtil::WriteAll(path, png)) {
        *error = "cannot write the capture " + path;
        return false;
    }
    Log::Info("gamehost: captured frame " + std::to_string(Time::frameCount() - 1) + " to " + path);
    return true;
}

bool HostApp::LoadActivityRules(const Options& o, const std::string& appDir, std::string* error) {
    std::string path = o.activity;
    if (path.empty()) {
        std::filesystem::path own = std::filesystem::path(appDir) / SimulatedActivity::kRuleFile;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(own, ec)) return true;
        path = own.string();
    }
    return SimulatedActivity::LoadFile(path, error);
}

int HostApp::Run(const Options& o) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int stdoutSink = Log::AddSink([](LogLevel level, std::string_view text) {
        std::string line = Log::Format(level, text);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stdout);
    });
    std::ofstream logFile;
    int fileSink = 0;
    if (!o.log.empty()) {
        logFile.open(o.log, std::ios::trunc);
        if (!logFile) {
            std::fprintf(stderr, "gamehost: cannot write log file %s\n", o.log.c_str());
            Log::RemoveSink(stdoutSink);
            return 2;
        }
        fileSink = Log::AddSink([&logFile](LogLevel level, std::string_view text) {
            logFile << Log::Format(level, text) << '\n';
            logFile.flush();
        });
    }
    auto finish = [&](int status) {
        std::fflush(stdout);
        Log::RemoveSink(stdoutSink);
        if (fileSink) Log::RemoveSink(fileSink);
        return status;
    };

    EventFeed events;
    std::string error;
    if (!o.events.empty() && !events.Load(o.events, &error)) {
        Log::Error("gamehost: " + error);
        return finish(2);
    }

    std::filesystem::path appDir = std::filesystem::absolute(o.app).lexically_normal();
    std::filesystem::path dataDir = std::filesystem::absolute(o.data).lexically_normal();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (!Application::Load(appDir.string(), dataDir.string(), &error)) {
        Log::Error("gamehost: " + error);
        return finish(1);
    }
    Screen::SetSize(o.screenWidth, o.screenHeight);
    Resources::SetRoot((appDir / "Resources").string());
    RegisterSystemComponents();
    if (!LoadActivityRules(o, appDir.string(), &error)) {
        Log::Error("gamehost: " + error);
        return finish(2);
    }

    if (!SceneManager::LoadScene(Application::firstScene())) return finish(1);

    int status = 0;
    bool captured = false;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int64_t frame = 0; !o.frames || frame < *o.frames; ++frame) {
        events.Deliver(Time::frameCount());
        if (o.dt) {
            Player::Step(*o.dt);
        } else {
            // Pace real time at the target frame rate (60 when the app sets none). The first frame
            // starts at once, with one frame period as its time.
            int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
            const auto period =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            if (frame > 0) std::this_thread::sleep_until(last + period);
            auto now = Clock::now();
            double dt = frame > 0 ? std::chrono::duration<double>(now - last).count() : 1.0 / fps;
            last = now;
            Player::Step(dt);
        }
        if (o.captureFrame && frame == *o.captureFrame) {
            captured = true;
            if (!WriteCapture(o.captureFile, &error)) {
                Log::Error("gamehost: " + error);
                status = 1;
            }
        }
        if (Application::IsQuitRequested()) break;
    }
    if (o.captureFrame && !captured) {
        Log::Error("gamehost: the run ended before frame " + std::to_string(*o.captureFrame) + " to capture");
        status = 1;
    }
    Player::Shutdown();
    return finish(status);
}

}  // namespace gh
