#pragma once
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Value.h"

namespace platform {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the app needs to know about the world it talks to, read once at start from a JSON file
// (defaults in resources/settings.json; a host may give another path). Nothing here is compiled in.
// JSON keys are the member names below.
struct Settings {
    std::string mainApiBase;            // absolute, ends in "/"
    std::string orderApiBase;           // absolute, ends in "/"
    std::string webHost;                // absolute address of the web pages' host, no trailing "/"
    std::string reachabilityHost;       // the host name the network check routes to
    std::string servicePhone;           // customer service: login, about, complaint screens
    std::string waitingServicePhone;    // customer service: the waiting-for-approval screen
    std::string updateStorePage;        // opened by the version check's "升级"
    std::string rateStorePage;          // opened by the rating entry
    std::string mapKey;                 // map SDK access key
    std::string locationKey;            // second location SDK access key
    std::string analyticsTrackingId;
    std::string pushAppId;
    std::string pushAppKey;
    std::string pushAppSecret;
    std::string addressBookSignPrefix;  // 11 characters shared with the server
    std::string demoWebPage;            // the page of the drawer demonstration's web screen

    // The current Process's settings; the defaults file when none was set.
    static std::shared_ptr<const Settings> current();
    static void setCurrent(Settings settings);

    // Throws SettingsError with a message naming the key: a missing or non-text key, a base
    // address that is not absolute or does not end in "/", or a plain-http address whose host
    // is not loopback (127.0.0.0/8, ::1, localhost).
    static Settings fromJson(const Json& json);
    static Settings loadFile(const std::filesystem::path& path);
    // resources/settings.json of the source tree.
    static std::filesystem::path defaultsPath();
    static Settings defaults();

    Json toJson() const;
    void validate() const;
    // A copy whose loopback addresses (127.x, localhost, [::1]) carry `port`: hosts fill in the
    // sandbox server's port, which is only known once it listens.
    Settings withSandboxPort(int port) const;

    // True for http(s) addresses whose host is loopback.
    static bool isLoopbackAddress(const std::string& url);
};

}  // namespace platform
