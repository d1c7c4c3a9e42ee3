#pragma once
#include <optional>
#include <string>
#include <vector>

namespace gh {

// The headless player: boots an app package, runs frames and prints the engine log.
//   gamehost --app DIR [--data DIR] [--frames N] [--dt SECONDS] [--events FILE] [--log FILE] [--screen WxH]
//            [--activity FILE] [--capture FRAME FILE]
class HostApp {
public:
    struct Options {
        std::string app;
        std::string data = "./gamehost-data";
        std::optional<int64_t> frames;
        std::optional<double> dt;
        std::string events;
        std::string log;
        int screenWidth = 1334, screenHeight = 750;
        // The activity rule file; empty: the app package's own, when it has one.
        std::string activity;
        // The screen after this frame goes to captureFile as a PNG.
        std::optional<int64_t> captureFrame;
        std::string captureFile;
    };

    // Parses the command line; nullopt (with `error`) on a bad one.
    static std::optional<Options> ParseArgs(const std::vector<std::string>& args, std::string* error);
    static const char* Usage();
    // Runs the app; returns the process exit status (0 after a normal quit).
    static int Run(const Options& options);

private:
    // Sets up the simulated activity from --activity, or from the app package's rule file when it has
    // one. False (with `error`) for a file that cannot be read or is malformed.
    static bool LoadActivityRules(const Options& options, const std::string& appDir, std::string* error);
    // --capture FRAME FILE, at args[i]; moves i past its values.
    static bool ParseCapture(const std::vector<std::string>& args, size_t& i, Options& o, std::string* error);
    // The screen as the software rasteriser reads it back, written as a PNG.
    static bool WriteCapture(const std::string& path, std::string* error);
};

}  // namespace gh
