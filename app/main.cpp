/*
 * Hands the arguments after the program name to HostApp, then prints the error with the usage
 * line, prints the help, or runs the app and returns its status.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "HostApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = gh::HostApp::ParseArgs(args, &error);
    if (!options) {
        std::fprintf(stderr, "gamehost: %s\n%s\n", error.c_str(), gh::HostApp::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(gh::HostApp::Help().c_str(), stdout);
        return 0;
    }
    return gh::HostApp::Run(*options);
}
