#include "host/desktop/DesktopWorld.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/desktop/NetworkSwitch.h"
#include "host/sandbox/lib/SandboxServer.h"
#include "platform/foundation/Process.h"
#include "platform/geo/SimulatedLocation.h"
#include "platform/geo/StraightRouteProvider.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/HostReachability.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/TextLayout.h"
#include "platform/services/StreamPushClient.h"
#include "platform/ui/Application.h"

namespace {

// "http://127.0.0.1:8080/main/" -> "http://127.0.0.1:8080".
std::string originOf(const std::string& url) {
    auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    auto path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

bool wantsInProcessSandbox(const platform::Settings& settings) {
    return platform::Settings::isLoopbackAddress(settings.mainApiBase) &&
           originOf(settings.mainApiBase).ends_with(":0");
}

void say(FILE* to, const std::string& line) {
    std::fprintf(to, "%s\n", line.c_str());
    std::fflush(to);
}

// The sandbox's log, from its threads. The SMS codes it "sends" always show on standard output,
// since they are how a person logs in by SMS, and its warnings always on standard error; the rest
// only with --verbose, on standard error. Lines of the sandbox's start wait until its address has
// been announced, which comes first.
class SandboxLog {
public:
    explicit SandboxLog(bool verbose) : verbose_(verbose) {}

    void line(const std::string& text, bool warning = false) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (open_) write(text, warning);
        else held_.emplace_back(text, warning);
    }
    void open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        for (const auto& [text, warning] : held_) write(text, warning);
        held_.clear();
    }

private:
    void write(const std::string& text, bool warning) {
        if (text.rfind("SMS ", 0) == 0) say(stdout, "sandbox: " + text);
        else if (warning || verbose_) say(stderr, "sandbox: " + text);
    }
    const bool verbose_;
    std::mutex mutex_;
    bool open_ = false;
    std::vector<std::pair<std::string, bool>> held_;
};

// A line for an outside address the app opened: a call names its number.
std::string outsideAddressLine(const std::string& url, bool opened) {
    if (!opened) return "no app here opens " + url;
    for (const char* scheme : {"tel://", "telprompt://", "tel:", "telprompt:"}) {
        if (url.rfind(scheme, 0) == 0) return "would call " + url.substr(std::string(scheme).size());
    }
    return "would open " + url;
}

constexpr double kBannerSeconds = 3.0;

}  // namespace

std::filesystem::path DesktopWorld::sandboxStateFile(const std::filesystem::path& home) {
    return home / "sandbox-state.json";
}

DesktopWorld::DesktopWorld(const Options& options) : headless_(options.headless) {
    // A SettingsError already says "settings: " and names the file and the key.
    settings_ = options.settingsFile.empty() ? platform::Settings::defaults()
                                             : platform::Settings::loadFile(options.settingsFile);
    if (wantsInProcessSandbox(settings_)) {
        auto log = std::make_shared<SandboxLog>(options.verbose);
        sandbox::SandboxOptions sandboxOptions;
        sandboxOptions.logger = [log](const std::string& line) { log->line(line); };
        sandboxOptions.warnings = [log](const std::string& line) { log->line(line, true); };
        // Nothing would read a file in a home removed at exit, and writing it means hashing every
        // demo courier's password.
        if (!options.temporaryHome) sandboxOptions.stateFile = sandboxStateFile(options.home);
        sandboxOptions.fresh = options.fresh;
        // A script waits for what its steps set off; an order alert that a merchant raises when
        // the run happens to pass the generator's interval would take its next tap.
        sandboxOptions.newOrders = !options.headless;
        sandbox_ = std::make_unique<sandbox::SandboxServer>(std::move(sandboxOptions));
        if (!sandbox_->start()) throw std::runtime_error("sandbox: " + sandbox_->error());
        settings_ = settings_.withSandboxPort(sandbox_->port());
        say(stdout, "courier: sandbox server on " + sandbox_->baseUrl());
        if (!sandbox_->stateNote().empty()) say(stdout, "sandbox: " + sandbox_->stateNote());
        log->open();
    }

    process_ = std::make_unique<platform::Process>(
        platform::Process::Options{std::make_shared<platform::SystemClock>(), options.home});
    platform::Process& p = *process_;
    platform::Settings::setCurrent(settings_);
    platform::TextLayout::installMeasurer();
    platform::HtmlPage::installEngine();
    network_ = std::make_shared<NetworkSwitch>(std::make_shared<platform::CurlHttpClient>());
    p.set<platform::HttpClient>(network_);
    reachability_ = std::make_shared<platform::HostReachability>(settings_.reachabilityHost);
    p.set<platform::Reachability>(reachability_);
    location_ = std::make_shared<platform::SimulatedLocation>();
    p.set<platform::LocationProvider>(location_);
    p.set<platform::RouteProvider>(std::make_shared<platform::StraightRouteProvider>());
    p.set<platform::PushClient>(std::make_shared<platform::StreamPushClient>(originOf(settings_.mainApiBase)));
    platform::Application::sharedApplication()->setURLObserver([this](const std::string& url, bool opened) {
        std::string line = outsideAddressLine(url, opened);
        say(stdout, "courier: " + line);
        banner_ = std::move(line);
        bannerUntil_ = platform::mainLoop().now() + kBannerSeconds;
    });
    installNavigationApps(true);
}

std::optional<std::string> DesktopWorld::banner() const {
    if (banner_.empty() || platform::mainLoop().now() >= bannerUntil_) return std::nullopt;
    return banner_;
}

DesktopWorld::~DesktopWorld() {
    // The HTTP client, the reachability monitor and the simulated position post to the process's
    // run loop until they go, the client from its own thread and with a request still unanswered
    // too: the world lets go of them first, so that the process ends them while its loop stands.
    // The server they talk to goes last.
    network_.reset();
    reachability_.reset();
    location_.reset();
    process_.reset();
    if (sandbox_) sandbox_->stop();
}

std::string DesktopWorld::toggleNetwork() {
    bool on = !network_->isOn();
    network_->setOn(on);
    reachability_->setOverride(on ? std::nullopt : std::optional(platform::NetworkStatus::NotReachable));
    return on ? "network on" : "network off";
}

std::string DesktopWorld::moveCourier() {
    // Round a small block, 300 m a step: east, north, west, south.
    static constexpr double kBearings[] = {90, 0, 270, 180};
    double bearing = kBearings[moves_++ % 4];
    location_->move(bearing, 300);
    char line[96];
    std::snprintf(line, sizeof line, "courier moved 300 m (bearing %.0f) to %.5f, %.5f", bearing,
                  location_->position().latitude, location_->position().longitude);
    return line;
}

std::string DesktopWorld::deliverPush() {
    if (!sandbox_) return "no in-process sandbox: pushes come from the server the settings name";
    auto id = sandbox_->spawnOrder();
    return "new order " + std::to_string(id) + " published and pushed";
}

std::string DesktopWorld::toggleNavigationApps() { return installNavigationApps(!navigationApps_); }

std::string DesktopWorld::installNavigationApps(bool installed) {
    // The URL schemes of the two navigation apps the app offers when they are installed.
    static constexpr const char* kSchemes[] = {"baidumap", "iosamap"};
    navigationApps_ = installed;
    auto app = platform::Application::sharedApplication();
    std::set<std::string> schemes{"http", "https", "tel", "telprompt", "sms", "mailto"};
    if (navigationApps_) schemes.insert(std::begin(kSchemes), std::end(kSchemes));
    app->setInstalledSchemes(std::move(schemes));
    return navigationApps_ ? "navigation apps installed (baidumap, iosamap)" : "no navigation apps installed";
}

std::optional<std::string> DesktopWorld::lastSmsCode() const {
    return sandbox_ ? sandbox_->lastSmsCode() : std::nullopt;
}

std::string DesktopWorld::setBackground(bool background) {
    if (background == background_) return background ? "already in the background" : "already in the foreground";
    background_ = background;
    auto app = platform::Application::sharedApplication();
    if (background) {
        app->enterBackground();
    } else {
        app->enterForeground();
        app->becomeActive();
    }
    return background ? "app in the background" : "app in the foreground";
}
