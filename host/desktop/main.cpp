// courier: the app on this machine, in a window or headless. main() only wires: options, the
// app's folder, the world around the app, the app itself, then the window or the script.
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "app/main.h"
#include "host/desktop/DesktopOptions.h"
#include "host/desktop/DesktopWorld.h"
#include "host/desktop/HomeFolder.h"
#include "host/desktop/HomeLock.h"
#include "host/desktop/ScreenInput.h"
#include "host/desktop/ScriptPlayer.h"
#include "host/desktop/SdlWindow.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = DesktopOptions::parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "courier: %s\n%s", error.c_str(), DesktopOptions::usage(argv[0]).c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", DesktopOptions::usage(argv[0]).c_str());
        return 0;
    }
    // A write that meets a closed pipe or the file-size limit fails and is handled as a failed
    // write rather than ending the app.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        HomeFolder home(options->home, options->headless);
        // Before anything of the run writes into the folder, and held until the world has gone.
        HomeLock lock(home.path());
        if (auto status = home.watchOverRun()) return *status;
        DesktopWorld world(
            {options->settings, home.path(), options->verbose, options->headless, options->fresh, home.isTemporary()});
        launchApplication();
        ScreenInput input(world);
        if (options->headless) return ScriptPlayer::runFile(world, input, options->script, options->shots);
        SdlWindow window(world, input);
        if (!window.open(error)) {
            std::fprintf(stderr,
                         "courier: no display to open a window on (%s).\n"
                         "  Run it headless: %s --headless --script FILE --shots DIR\n"
                         "  or under a virtual display: xvfb-run -s '-screen 0 720x1200x24' %s\n",
                         error.c_str(), argv[0], argv[0]);
            return 1;
        }
        return window.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "courier: %s\n", e.what());
        return 1;
    }
}
