#include "platform/foundation/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"

namespace platform {

namespace {

struct Field {
    const char* key;
    std::string Settings::*member;
};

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
};

// The addresses the app connects to or opens; each must be http(s), and plain http only on loopback.
constexpr const char* kAddressKeys[] = {"mainApiBase", "orderApiBase", "webHost", "updateStorePage", "rateStorePage"};

struct UrlParts {
    std::string scheme;
    std::string host;        // without brackets for IPv6
    std::size_t hostBegin = 0, hostEnd = 0;  // the host's place in the text, brackets included
    std::size_t portBegin = 0, portEnd = 0;  // ":port" including the colon; empty when none
};

std::optional<UrlParts> splitUrl(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    UrlParts parts;
    parts.scheme = url.substr(0, colon);
    for (auto& c : parts.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t begin = colon + 3;
    std::size_t end = url.find_first_of("/?#", begin);
    if (end == std::string::npos) end = url.size();
    std::string authority = url.substr(begin, end - begin);
    if (auto at = authority.rfind('@'); at != std::string::npos) {
        begin += at + 1;
        authority = authority.substr(at + 1);
    }
    parts.hostBegin = begin;
    std::size_t hostLength = authority.size();
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        parts.host = authority.substr(1, close - 1);
        hostLength = close + 1;
    } else {
        hostLength = std::min(authority.find(':'), authority.size());
        parts.host = authority.substr(0, hostLength);
    }
    parts.hostEnd = begin + hostLength;
    parts.portBegin = parts.portEnd = parts.hostEnd;
    if (hostLength < authority.size() && authority[hostLength] == ':') parts.portEnd = end;
    if (parts.host.empty()) return std::nullopt;
    for (auto& c : parts.host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return parts;
}

bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8 written as a dotted quad.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') return false;
    }
    return dots == 3;
}

}  // namespace

bool Settings::isLoopbackAddress(const std::string& url) {
    auto parts = splitUrl(url);
    return parts && (parts->scheme == "http" || parts->scheme == "https") && isLoopbackHost(parts->host);
}

Settings Settings::fromJson(const Json& json) {
    if (!json.is_object()) throw SettingsError("settings: the file must hold a JSON object");
    Settings s;
    for (const auto& field : kFields) {
        const Json* v = lookup(json, field.key);
        if (!v || !v->is_string())
            throw SettingsError(std::string("settings: \"") + field.key + "\" is missing or not a text");
        s.*field.member = v->get<std::string>();
    }
    s.validate();
    return s;
}

void Settings::validate() const {
    for (const char* key : kAddressKeys) {
        const std::string* value = nullptr;
        for (const auto& field : kFields)
            if (std::string_view(field.key) == key) value = &(this->*field.member);
        auto parts = splitUrl(*value);
        if (!parts || (parts->scheme != "http" && parts->scheme != "https"))
            throw SettingsError(std::string("settings: \"") + key + "\" must be an absolute http(s) address, not \"" +
                                *value + "\"");
        if (parts->scheme == "http" && !isLoopbackHost(parts->host))
            throw SettingsError(std::string("settings: \"") + key + "\" uses plain http to \"" + parts->host +
                                "\"; only loopback addresses may use http, others need https");
    }
    for (const auto* base : {&mainApiBase, &orderApiBase})
        if (base->empty() || base->back() != '/')
            throw SettingsError("settings: the base address \"" + *base + "\" must end in \"/\"");
    if (addressBookSignPrefix.size() != 11)
        throw SettingsError("settings: \"addressBookSignPrefix\" must be 11 characters (it is shared with the server)");
    if (reachabilityHost.empty()) throw SettingsError("settings: \"reachabilityHost\" must not be empty");
}

Settings Settings::loadFile(const std::filesystem::path& path) {
    auto text = FileManager::readFile(path);
    if (!text) throw SettingsError("settings: cannot read " + path.string());
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) throw SettingsError("settings: " + path.string() + " is not valid JSON");
    try {
        return fromJson(json);
    } catch (const SettingsError& e) {
        throw SettingsError(std::string(e.what()) + " (in " + path.string() + ")");
    }
}

std::filesystem::path Settings::defaultsPath() {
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
        auto parts = splitUrl(value);
        if (!parts || !isLoopbackHost(parts->host)) continue;
        value.replace(parts->portBegin, parts->portEnd - parts->portBegin, ":" + std::to_string(port));
    }
    return out;
}

std::shared_ptr<const Settings> Settings::current() {
    return Process::current().single<Settings>([] { return std::make_shared<Settings>(defaults()); });
}

void Settings::setCurrent(Settings settings) {
    settings.validate();
    Process::current().set<Settings>(std::make_shared<Settings>(std::move(settings)));
}

}  // namespace platform
