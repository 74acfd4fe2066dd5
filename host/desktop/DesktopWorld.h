#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Process.h"
#include "platform/foundation/Settings.h"
#include "platform/render/FontSystem.h"

namespace platform {
class HostReachability;
class SimulatedLocation;
}  // namespace platform
namespace sandbox {
class SandboxServer;
}  // namespace sandbox
class NetworkSwitch;

// Everything around the app on this machine: the sandbox server (started in-process when the
// settings leave the API's port open, i.e. "127.0.0.1:0"), the app's Process on the system clock,
// and the platform services a phone would have: libcurl behind a network switch, the reachability
// monitor, the simulated position and walking routes, the push stream, the renderer's text
// measurer. It also plays the world's part: network on and off, the courier moving, a new order
// pushed, the app sent to the background and back. The app's calls and hand-offs to other apps
// show as a short banner and a line on standard output.
class DesktopWorld {
public:
    struct Options {
        std::filesystem::path settingsFile;  // empty: resources/settings.json
        std::filesystem::path home;          // the app's sandbox folder; the sandbox's state lies there too
        bool verbose = false;                // the sandbox's whole log on standard error
        bool headless = false;
        bool fresh = false;                  // the sandbox starts from its demo data, whatever it kept
        bool temporaryHome = false;          // removed at exit: the sandbox keeps no state file there
    };
    // Where the in-process sandbox keeps its state between runs, under the home folder.
    static std::filesystem::path sandboxStateFile(const std::filesystem::path& home);

    // Throws std::runtime_error with a message for people when the settings cannot be read or
    // the sandbox cannot start.
    explicit DesktopWorld(const Options& options);
    ~DesktopWorld();
    DesktopWorld(const DesktopWorld&) = delete;
    DesktopWorld& operator=(const DesktopWorld&) = delete;

    platform::Process& process() { return *process_; }
    const platform::Settings& settings() const { return settings_; }
    // The in-process sandbox, or none.
    sandbox::SandboxServer* sandbox() const { return sandbox_.get(); }

    // ---- the world's keys; each returns a line saying what happened
    std::string toggleNetwork();
    std::string moveCourier();
    std::string deliverPush();
    std::string setBackground(bool background);
    // The last SMS code the in-process sandbox sent, to anyone.
    std::optional<std::string> lastSmsCode() const;
    bool isBackground() const { return background_; }
    bool isHeadless() const { return headless_; }

    // What the host shows over the app for a moment: the outside address (a call, a store page,
    // another app) the app just opened, which this machine cannot follow. None when nothing is due.
    std::optional<std::string> banner() const;
    // The navigation apps the phone has besides its own maps: both or none.
    std::string toggleNavigationApps();
    bool hasNavigationApps() const { return navigationApps_; }

private:
    std::string installNavigationApps(bool installed);

    // The fonts load while the sandbox starts and the app launches, before the first frame.
    platform::FontSystem::Ahead fontsAhead_;
    std::unique_ptr<sandbox::SandboxServer> sandbox_;  // declared before the app: it outlives the app's clients
    platform::Settings settings_;
    std::unique_ptr<platform::Process> process_;
    // The process's own services, held for the world's keys; they post to its loop, so the
    // destructor lets go of them before the process.
    std::shared_ptr<NetworkSwitch> network_;
    std::shared_ptr<platform::HostReachability> reachability_;
    std::shared_ptr<platform::SimulatedLocation> location_;
    bool background_ = false;
    bool headless_ = false;
    bool navigationApps_ = false;
    int moves_ = 0;
    std::string banner_;
    double bannerUntil_ = 0;
};
