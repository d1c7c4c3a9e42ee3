#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace gh {

class EventFeed;

// The headless player: boots an app package, runs frames and prints the engine log (Help() lists the
// command line).
class HostApp {
public:
    struct Options {
        // --help: print the help and exit 0; nothing else is read.
        bool help = false;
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
        // --log-frames: each log line starts with the number of the frame that wrote it.
        bool logFrames = false;
        // --log-level: the least level standard output shows (the --log file keeps every line).
        LogLevel logLevel = LogLevel::Info;
        // --dump FRAME [FILE]: the scene after this frame as a scene file, to dumpFile or (empty) to
        // standard output.
        std::optional<int64_t> dumpFrame;
        std::string dumpFile;
    };

    // Parses the command line; nullopt (with `error`) on a bad one.
    static std::optional<Options> ParseArgs(const std::vector<std::string>& args, std::string* error);
    // The usage line, for a bad command line; Help adds what each option does.
    static const char* Usage();
    static std::string Help();
    // Runs the app; returns the process exit status (0 after a normal quit).
    static int Run(const Options& options);

private:
    // Sets up the simulated activity from --activity, or from the app package's rule file when it has
    // one. False (with `error`) for a file that cannot be read or is malformed.
    static bool LoadActivityRules(const Options& options, const std::string& appDir, std::string* error);
    // The option at args[i] followed by a frame and a file (required, or optional: a next word that is
    // no option); moves i past them.
    static bool ParseFrameAndFile(const std::vector<std::string>& args, size_t& i, bool fileRequired,
                                  std::optional<int64_t>& frame, std::string& file, std::string* error);
    // The screen as the software rasteriser reads it back, written as a PNG.
    static bool WriteCapture(const std::string& path, std::string* error);
    // Every root of the scene as a scene file (the template format), to `path` or standard output.
    static bool WriteDump(const std::string& path, std::string* error);
    // Runs the frames; returns the exit status.
    static int RunFrames(const Options& options, EventFeed& events);
    // Warns when the first scene has no game manager, so no script would ever run; true when it has one.
    static bool CheckGameManager();
};

}  // namespace gh
