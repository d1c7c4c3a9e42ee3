#pragma once
#include <optional>
#include <string>
#include <vector>

namespace gh {

// The headless player: boots an app package, runs frames and prints the engine log.
//   gamehost --app DIR [--data DIR] [--frames N] [--dt SECONDS] [--events FILE] [--log FILE] [--screen WxH]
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
    };

    // Parses the command line; nullopt (with `error`) on a bad one.
    static std::optional<Options> ParseArgs(const std::vector<std::string>& args, std::string* error);
    static const char* Usage();
    // Runs the app; returns the process exit status (0 after a normal quit).
    static int Run(const Options& options);
};

}  // namespace gh
