#pragma once
#include <filesystem>
#include <optional>
#include <string>

// What the `courier` program was asked to do.
struct DesktopOptions {
    bool headless = false;
    std::filesystem::path script;    // headless: the steps to play
    std::filesystem::path shots;     // headless: where the pictures go
    std::filesystem::path settings;  // empty: resources/settings.json (the in-process sandbox)
    std::filesystem::path home;      // the app's sandbox folder; empty: the default for the mode
    bool verbose = false;            // the sandbox's log on standard error
    bool fresh = false;              // the in-process sandbox forgets what it kept from earlier runs
    bool help = false;

    // Reads the command line; none, with `error` set, when it makes no sense.
    static std::optional<DesktopOptions> parse(int argc, char** argv, std::string& error);
    static std::string usage(const char* program);
};
