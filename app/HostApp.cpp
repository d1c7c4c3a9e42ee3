#include "HostApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EventFeed.h"
#include "Register.h"
#include "engine/content/Resources.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/log/Log.h"
#include "engine/loop/Player.h"
#include "engine/loop/Time.h"
#include "engine/scene/SceneManager.h"

namespace gh {

const char* HostApp::Usage() {
    return "usage: gamehost --app DIR [--data DIR] [--frames N] [--dt SECONDS] [--events FILE] [--log FILE] "
           "[--screen WxH]";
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
        if (a == "--app" || a == "--data" || a == "--frames" || a == "--dt" || a == "--events" ||
            a == "--log" || a == "--screen") {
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
    return o;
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

    if (!SceneManager::LoadScene(Application::firstScene())) return finish(1);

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
        if (Application::IsQuitRequested()) break;
    }
    Player::Shutdown();
    return finish(0);
}

}  // namespace gh
