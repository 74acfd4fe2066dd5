/*
 * Reads the app's settings from a JSON file into a Settings value, checks them, writes them back
 * as JSON, and keeps the current copy on the running Process. One table pairing JSON keys with
 * member pointers drives reading, writing and port rewriting, so each of those loops sees exactly
 * the fields listed there. loadFile() reads and parses the file, fromJson() copies every listed
 * key and then calls validate(), and current() builds the defaults the first time it is asked when
 * none were set.
 */
#include "platform/foundation/Settings.h"

#include <cstdlib>
#include <optional>

#include "platform/foundation/AddressRule.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

// Ties a JSON key to the string member it fills, so a single loop can read, write or rewrite any
// field.
struct Field {
    const char* key;
    std::string Settings::*member;
};

// fromJson, toJson and withSandboxPort see only the fields listed here; JSON keys not in this
// table are ignored.
constexpr Field kFields[] = {
    {"mainApiBase", &Settings::mainApiBase},
    {"orderApiBase", &Settings::orderApiBase},
    {"webHost", &Settings::webHost},
    {"reachabilityHost", &Settings::reachabilityHost},
    {"servicePhone", &Settings::servicePhone},
    {"waitingServicePhone", &Settings::waitingServicePhone},
    {"updateStorePage", &Settings::updateStorePage},
    {"rateStorePage", &Settings::rateStorePage},
    {"mapKey", &Settings::mapKey},
    {"locationKey", &Settings::locationKey},
    {"analyticsTrackingId", &Settings::analyticsTrackingId},
    {"pushAppId", &Settings::pushAppId},
    {"pushAppKey", &Settings::pushAppKey},
    {"pushAppSecret", &Settings::pushAppSecret},
    {"addressBookSignPrefix", &Settings::addressBookSignPrefix},
    {"demoWebPage", &Settings::demoWebPage},
};

// The addresses the app connects to or opens; each must be http(s), and plain http only on loopback.
constexpr const char* kAddressKeys[] = {"mainApiBase",   "orderApiBase", "webHost", "updateStorePage",
                                        "rateStorePage", "demoWebPage"};

}  // namespace

bool Settings::isLoopbackAddress(const std::string& url) { return AddressRule::isLoopback(url); }

Settings Settings::fromJson(const Json& json) {
    if (!json.is_object()) throw SettingsError("settings: the file must hold a JSON object");
    Settings s;
    // Every listed key is required and must be text; the first bad one throws, so a file with
    // several faults reports only one.
    for (const auto& field : kFields) {
        const Json* v = lookup(json, field.key);
        if (!v || !v->is_string())
            throw SettingsError(std::string("settings: \"") + field.key + "\" is missing or not a text");
        s.*field.member = v->get<std::string>();
    }
    // Checked only after all fields are filled.
    s.validate();
    return s;
}

void Settings::validate() const {
    for (const char* key : kAddressKeys) {
        const std::string* value = nullptr;
        // Each name in kAddressKeys must also be a key here, or value stays null and is
        // dereferenced below.
        for (const auto& field : kFields)
            if (std::string_view(field.key) == key) value = &(this->*field.member);
        auto parts = AddressRule::split(*value);
        if (!parts || (parts->scheme != "http" && parts->scheme != "https"))
            throw SettingsError(std::string("settings: \"") + key + "\" must be an absolute http(s) address, not \"" +
                                *value + "\"");
        if (!AddressRule::isPermitted(*value))
            throw SettingsError(std::string("settings: \"") + key + "\" uses plain http to \"" + parts->host +
                                "\"; only loopback addresses may use http, others need https");
    }
    for (const auto* base : {&mainApiBase, &orderApiBase})
        if (base->empty() || base->back() != '/')
            throw SettingsError("settings: the base address \"" + *base + "\" must end in \"/\"");
    // size() counts bytes, so this demands 11 bytes, not 11 characters.
    if (addressBookSignPrefix.size() != 11)
        throw SettingsError("settings: \"addressBookSignPrefix\" must be 11 characters (it is shared with the server)");
    if (reachabilityHost.empty()) throw SettingsError("settings: \"reachabilityHost\" must not be empty");
}

Settings Settings::loadFile(const std::filesystem::path& path) {
    auto text = FileManager::readFile(path);
    if (!text) throw SettingsError("settings: cannot read " + path.string());
    // With exceptions turned off, bad text comes back as a discarded value instead of throwing,
    // which the next line turns into a SettingsError.
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) throw SettingsError("settings: " + path.string() + " is not valid JSON");
    // Only a SettingsError is rethrown with the path added to its message; other exceptions pass
    // through unchanged.
    try {
        return fromJson(json);
    } catch (const SettingsError& e) {
        throw SettingsError(std::string(e.what()) + " (in " + path.string() + ")");
    }
}

std::filesystem::path Settings::defaultsPath() {
    // A non-empty COURIER_SOURCE_DIR in the environment overrides the directory fixed at build
    // time; an empty one is ignored.
    if (const char* dir = std::getenv("COURIER_SOURCE_DIR"); dir && *dir)
        return std::filesystem::path(dir) / "resources" / "settings.json";
    return std::filesystem::path(COURIER_SOURCE_DIR) / "resources" / "settings.json";
}

Settings Settings::defaults() { return loadFile(defaultsPath()); }

Json Settings::toJson() const {
    Json out = Json::object();
    for (const auto& field : kFields) out[field.key] = this->*field.member;
    return out;
}

Settings Settings::withSandboxPort(int port) const {
    Settings out = *this;
    for (const auto& field : kFields) {
        std::string& value = out.*field.member;
        auto parts = AddressRule::split(value);
        if (!parts || !AddressRule::isLoopbackHost(parts->host)) continue;
        value.replace(parts->portBegin, parts->portEnd - parts->portBegin, ":" + std::to_string(port));
    }
    return out;
}

std::shared_ptr<const Settings> Settings::current() {
    // The defaults are read only when no settings were set; a missing or bad defaults file throws
    // from here.
    return Process::current().single<Settings>([] { return std::make_shared<Settings>(defaults()); });
}

void Settings::setCurrent(Settings settings) {
    // Validated before it is stored, so bad settings throw here and the settings already in place
    // stay.
    settings.validate();
    Process::current().set<Settings>(std::make_shared<Settings>(std::move(settings)));
}

}  // namespace platform
