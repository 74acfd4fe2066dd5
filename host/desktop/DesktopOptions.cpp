/*
 * Turns the command line into DesktopOptions and builds the help text. parse reads the arguments
 * left to right, sets a flag for each switch and takes the following argument as the path for each
 * of the four options that need one. At the end it checks that a headless run and the script and
 * shots paths come together. Any failure puts a message in the caller's error string and returns
 * none.
 */
#include "host/desktop/DesktopOptions.h"

std::optional<DesktopOptions> DesktopOptions::parse(int argc, char** argv, std::string& error) {
    DesktopOptions options;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option as its value and moves i past it, so the loop does
        // not read that value as an option. For "--home /tmp/x", i moves from "--home" to "/tmp/x"
        // and the loop's increment then steps over it. When the option is the last argument, error
        // becomes "--home needs a value" and parsing stops.
        auto value = [&](std::filesystem::path& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        // Returns at once with help set. Later arguments go unread, and the pairing checks below
        // are skipped, so "--headless --help" still succeeds.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--fresh") {
            options.fresh = true;
        } else if (arg == "--script" || arg == "--shots" || arg == "--settings" || arg == "--home") {
            // Binds a reference to the one path the option names, so a single value call fills it.
            // When an option is given twice, the last value wins.
            auto& into = arg == "--script" ? options.script
                         : arg == "--shots" ? options.shots
                         : arg == "--settings" ? options.settings
                                               : options.home;
            if (!value(into)) return std::nullopt;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // A headless run has nothing to play and nowhere to save without both paths.
    if (options.headless && (options.script.empty() || options.shots.empty())) {
        error = "--headless needs --script FILE and --shots DIR";
        return std::nullopt;
    }
    // The window run refuses either path. --settings and --home are allowed in both modes.
    if (!options.headless && (!options.script.empty() || !options.shots.empty())) {
        error = "--script and --shots go with --headless";
        return std::nullopt;
    }
    return options;
}

// Puts the program name at the start of both usage lines; the rest of the text is fixed.
std::string DesktopOptions::usage(const char* program) {
    return std::string("usage: ") + program +
           " [--settings FILE] [--home DIR] [--fresh] [--verbose] [--help]\n"
           "       " +
           program +
           " --headless --script FILE --shots DIR [--settings FILE] [--home DIR] [--fresh] [--verbose]\n"
           "  The app in a 320x568-point window, talking to a sandbox server started in-process (unless the\n"
           "  settings point at another server). Mouse: tap, drag, wheel. Keys: typing goes to the focused\n"
           "  field; F2 network on/off, F3 move the courier, F4 a new order (a push), F5 background/foreground,\n"
           "  F6 the SMS code arrives, F7 the SMS-only login, F8 the next drawer demonstration screen, F9 their\n"
           "  drawers on two or four sides, F10 the sign-in screen, F11 the payment page (paid, then short of\n"
           "  balance, in turn), F12 the hall's first order's shop on a map, Insert the navigation apps\n"
           "  installed or not.\n"
           "  Calls and other apps the app opens show as a short banner and a line here.\n"
           "  --headless plays a script without a window and saves a picture after each step (640x1136\n"
           "  pixels: the screen at 2x; the script's points are the screen's 320x568):\n"
           "    wait SECONDS | until SECONDS TEXT | tap X Y | tap TEXT | drag X1 Y1 X2 Y2 | type TEXT | key NAME\n"
           "    | shot NAME   (until: the clock runs until TEXT is on screen, failing after SECONDS; an\n"
           "    alert's or sheet's title and message count as on screen, but tap TEXT taps only its buttons)\n"
           "    (# starts a comment)\n"
           "    key names: network, move, push, background, foreground, return, backspace, navapps,\n"
           "    demo, sides, sign, payment, bounce, stylers, gestures, dynamics, controls, longtable, map,\n"
           "    web, sms, smslogin, shopmap\n"
           "  --home DIR keeps the app's files there (default: ~/.local/share/courier for the window, a fresh\n"
           "  temporary folder for --headless); the sandbox keeps its couriers, sessions, orders and codes\n"
           "  there too, so a courier stays logged in from one run to the next.\n"
           "  --fresh starts the sandbox from its demo data again.\n"
           "  The SMS codes the sandbox sends are printed here; --verbose adds the sandbox's whole log (logins,\n"
           "  grabs, allocations, new orders, pushes) on standard error.\n";
}
