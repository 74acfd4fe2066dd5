#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

class DesktopWorld;
class ScreenInput;

// One line of a headless script.
struct ScriptStep {
    int line = 0;
    std::string verb;      // wait, until, tap, drag, type, key, shot
    std::string argument;  // the rest of the line, trimmed
};

// Plays a headless script against the running app on the real clock and saves a picture of the
// screen after every step ("step-NNN.png") and for every `shot NAME` ("NAME.png").
//
//   wait SECONDS   the clock runs that long          tap X Y     a finger at a point
//   until SECONDS TEXT  the clock runs until TEXT shows on screen, failing after SECONDS
//   tap TEXT       the visible view showing TEXT     type TEXT   typed into the focused field
//   drag X1 Y1 X2 Y2  a finger drawn across (swipes, pulls)
//   key NAME       return, backspace, network, move, push, background, foreground,
//                  demo, sides, sign, payment, bounce, stylers, gestures, dynamics,
//                  controls, longtable, map, web, navapps,
//                  sms, smslogin, shopmap, flood-publish, flood-distinct,
//                  flood-choose, flood-garbage, flood-big
//   shot NAME      a picture named NAME              # ...       a comment
class ScriptPlayer {
public:
    // Steps of a script, or none with `error` ("FILE:LINE: ...") for the first line that is not one.
    static std::optional<std::vector<ScriptStep>> parse(const std::string& text, const std::string& fileName,
                                                        std::string& error);

    ScriptPlayer(DesktopWorld& world, ScreenInput& input, std::filesystem::path shots, std::string fileName)
        : world_(world), input_(input), shots_(std::move(shots)), fileName_(std::move(fileName)) {}

    // Plays every step; stops at the first that cannot be done, with `error` set. Returns
    // whether all were played.
    bool play(const std::vector<ScriptStep>& steps, std::string& error);

    // Reads, checks and plays a script file, telling standard error what went wrong: 0 when all
    // steps were played, 1 when one could not be, 2 when the file is not a script.
    static int runFile(DesktopWorld& world, ScreenInput& input, const std::filesystem::path& script,
                       const std::filesystem::path& shots);

private:
    bool perform(const ScriptStep& step, std::string& error);
    bool save(const std::string& name, std::string& error);
    // Lets the loop run what the step set off, for `seconds` of the real clock (0: what is due).
    void runFor(double seconds);

    DesktopWorld& world_;
    ScreenInput& input_;
    std::filesystem::path shots_;
    std::string fileName_;
    platform::Renderer renderer_;
};
