/*
 * Parses a line-based script into steps, checking every argument up front, then plays the steps
 * against ScreenInput while driving the main loop, saving a PNG of the host frame after each step.
 * parse rejects the whole script at its first bad line, so perform can read arguments again
 * without checking them. play, perform and save share the renderer and the pictures directory, and
 * runFile ties reading, parsing and playing together, mapping their outcomes to exit codes 2, 1
 * and 0.
 */
#include "host/desktop/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/desktop/DesktopWorld.h"
#include "host/desktop/HostFrame.h"
#include "host/desktop/ScreenInput.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"

namespace {

bool number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Only a whole word that is a finite number passes: '12' and '1.5' do, while '12px', an empty
    // word, 'inf' and 'nan' fail; strtod skips leading whitespace.
    return end != text.c_str() && *end == '\0' && std::isfinite(out);
}

// "12 340" -> the numbers of a point (two) or of a drag (four).
bool numbers(const std::string& text, std::size_t count, double* out) {
    std::istringstream in(text);
    std::string word;
    std::size_t n = 0;
    while (in >> word) {
        // A word beyond the expected count fails at once, so '1 2 3' is refused as a point; too
        // few words fail at the end.
        if (n == count || !number(word, out[n])) return false;
        ++n;
    }
    return n == count;
}

// A name for a picture file: letters, digits, "-", "_" and ".", not starting with ".".
bool safeName(const std::string& name) {
    // Only these characters are allowed, so a name holds no path separator and cannot start with
    // '.', and '..' is refused.
    if (name.empty() || name.front() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_' || c == '.';
    });
}

// "20 接单" -> at most 20 seconds for the text "接单".
bool untilParts(const std::string& argument, double& seconds, std::string& text) {
    auto space = argument.find_first_of(" \t");
    // The first space or tab splits the limit from the text, and the text keeps its inner spaces:
    // 'until 5 OK then' waits up to 5 seconds for 'OK then'.
    if (space == std::string::npos || !number(argument.substr(0, space), seconds) || seconds < 0) return false;
    text = platform::trimWhitespace(argument.substr(space));
    return !text.empty();
}

}  // namespace

std::optional<std::vector<ScriptStep>> ScriptPlayer::parse(const std::string& text, const std::string& fileName,
                                                           std::string& error) {
    std::vector<ScriptStep> steps;
    std::istringstream in(text);
    std::string raw;
    for (int line = 1; std::getline(in, raw); ++line) {
        std::string trimmed = platform::trimWhitespace(raw);
        // Blank lines and '#' lines are skipped but still counted, so errors give the file's own
        // line numbers.
        if (trimmed.empty() || trimmed.front() == '#') continue;
        auto space = trimmed.find_first_of(" \t");
        ScriptStep step{line, trimmed.substr(0, space),
                        space == std::string::npos ? "" : platform::trimWhitespace(trimmed.substr(space))};
        auto fail = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(line) + ": " + why;
            return std::nullopt;
        };
        double a = 0;
        if (step.verb == "wait") {
            if (!number(step.argument, a) || a < 0) return fail("wait needs a number of seconds, not '" + step.argument + "'");
        } else if (step.verb == "until") {
            std::string text;
            if (!untilParts(step.argument, a, text))
                return fail("until needs a number of seconds and a text, not '" + step.argument + "'");
        } else if (step.verb == "drag") {
            double p[4];
            if (!numbers(step.argument, 4, p)) return fail("drag needs X1 Y1 X2 Y2, not '" + step.argument + "'");
        } else if (step.verb == "tap" || step.verb == "type") {
            // tap takes any nonempty argument here; whether it is a point or a text is decided
            // when the step is played.
            if (step.argument.empty()) return fail(step.verb + " needs " + (step.verb == "tap" ? "X Y or a text" : "a text"));
        } else if (step.verb == "key") {
            const auto& names = ScreenInput::keyNames();
            // Checked against ScreenInput's list, and the error names every key it knows.
            if (std::find(names.begin(), names.end(), step.argument) == names.end()) {
                std::string known;
                for (const auto& n : names) known += (known.empty() ? "" : ", ") + n;
                return fail("unknown key '" + step.argument + "' (known: " + known + ")");
            }
        } else if (step.verb == "shot") {
            if (!safeName(step.argument)) return fail("shot needs a name of letters, digits, '-', '_' or '.'");
        } else {
            return fail("unknown step '" + step.verb + "' (steps: wait, until, tap, drag, type, key, shot)");
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

void ScriptPlayer::runFor(double seconds) {
    auto& loop = platform::mainLoop();
    double end = loop.now() + seconds;
    do {
        // Each turn waits at most 20 ms and never past the end; the do-while ensures that 'wait 0'
        // still runs one turn for what is due, and 'wait 0.05' runs about three turns.
        loop.runOnce(std::clamp(end - loop.now(), 0.0, 0.02));
    } while (loop.now() < end);
}

bool ScriptPlayer::save(const std::string& name, std::string& error) {
    auto frame = drawHostFrame(renderer_, world_);
    // When there is no frame there are no bytes, and the write is then reported as failed.
    auto bytes = frame ? frame->encodePNG(platform::Bitmap::PngEffort::Fastest) : std::vector<std::uint8_t>{};
    auto path = shots_ / (name + ".png");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after writing, so an empty picture counts as a failure even though an empty file is
    // left.
    if (!out || bytes.empty()) {
        error = "cannot write " + path.string();
        return false;
    }
    // Missing glyphs only bring a warning on standard error; the step still succeeds.
    if (renderer_.stats().unknownGlyphs > 0)
        std::fprintf(stderr, "courier: %s shows %d characters the font has no glyph for\n", path.c_str(),
                     renderer_.stats().unknownGlyphs);
    return true;
}

bool ScriptPlayer::perform(const ScriptStep& step, std::string& error) {
    double p[4];
    if (step.verb == "wait") {
        double seconds = 0;
        // parse has already checked the argument, so the result is not checked again.
        number(step.argument, seconds);
        runFor(seconds);
        return true;
    }
    if (step.verb == "until") {
        double limit = 0;
        std::string text;
        untilParts(step.argument, limit, text);
        // Replies take as long as the machine needs: the clock runs until the text shows, up to the limit.
        auto& loop = platform::mainLoop();
        const double end = loop.now() + limit;
        // runFor(0) first lets work that is already due run before the first check; after that the
        // clock moves on 50 ms between checks until the text shows or the limit passes, so 'until
        // 2 OK' checks about 40 times before it fails.
        for (runFor(0); !input_.showsText(text); runFor(0.05)) {
            if (loop.now() >= end) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%g", limit);
                error = "'" + text + "' did not show within " + seconds + " seconds";
                return false;
            }
        }
        return true;
    }
    if (step.verb == "tap") {
        // Two numbers make a point; anything else is taken as text, so 'tap 12 abc' looks for the
        // text '12 abc'.
        if (numbers(step.argument, 2, p)) {
            input_.tap({p[0], p[1]});
        } else if (!input_.tapText(step.argument)) {
            error = "nothing visible and tappable shows '" + step.argument + "': " + input_.whyNotTappable(step.argument);
            return false;
        }
    } else if (step.verb == "drag") {
        numbers(step.argument, 4, p);
        input_.drag({p[0], p[1]}, {p[2], p[3]});
    } else if (step.verb == "type") {
        if (!input_.type(step.argument)) {
            error = "no text field has the focus to type '" + step.argument + "' into";
            return false;
        }
    } else if (step.verb == "key") {
        // A name that key() does not answer prints nothing, and the step still succeeds.
        if (auto said = input_.key(step.argument)) {
            std::printf("%s\n", said->c_str());
            std::fflush(stdout);
        }
    } else if (step.verb == "shot") {
        // Lets the loop draw what earlier steps set off before the picture is taken.
        runFor(0);
        return save(step.argument, error);
    }
    // Every other step ends with one turn for due work, so its effects show in the picture that
    // play saves next.
    runFor(0);
    return true;
}

bool ScriptPlayer::play(const std::vector<ScriptStep>& steps, std::string& error) {
    std::error_code ec;
    // A directory that cannot be made is not reported here; the first save fails instead.
    std::filesystem::create_directories(shots_, ec);
    runFor(0);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        std::string why;
        char name[32];
        // Step pictures are numbered from 1 with three digits, so the 12th step saves
        // step-012.png.
        std::snprintf(name, sizeof name, "step-%03zu", i + 1);
        // A shot saves only its own picture, while every other step saves step-NNN after it is
        // performed; either failure stops the run, and the error gives the step's line, verb and
        // argument.
        if (!perform(step, why) || (step.verb != "shot" && !save(name, why))) {
            error = fileName_ + ":" + std::to_string(step.line) + ": " + step.verb + " " + step.argument + ": " + why;
            return false;
        }
    }
    return true;
}

int ScriptPlayer::runFile(DesktopWorld& world, ScreenInput& input, const std::filesystem::path& script,
                          const std::filesystem::path& shots) {
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "courier: cannot read the script %s\n", script.c_str());
        // 2 when the file cannot be read or is not a script, 1 when a step failed, 0 after all
        // steps were played.
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto steps = parse(text.str(), script.string(), error);
    if (!steps) {
        std::fprintf(stderr, "courier: %s\n", error.c_str());
        return 2;
    }
    ScriptPlayer player(world, input, shots, script.string());
    if (!player.play(*steps, error)) {
        std::fprintf(stderr, "courier: %s\n", error.c_str());
        return 1;
    }
    std::printf("courier: %zu steps played, pictures in %s\n", steps->size(), shots.c_str());
    return 0;
}
