#include "session/UserInformationManager.h"

#include <cstdio>
#include <set>
#include <stdexcept>

#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

using platform::Json;

namespace {

const std::set<std::string, std::less<>>& knownFields() {
    static const std::set<std::string, std::less<>> fields = {
        "userID", "userSign", "userData", "userSignData", "currentLatitude", "currentLongitude",
        "currentFullLoc", "currentLoc", "currentProvice", "currentCity", "currentArea"};
    return fields;
}

// "setCurrentCity:" -> "currentCity"; none when the name is not a setter's.
std::optional<std::string> fieldForSetter(std::string_view setter) {
    if (setter.size() <= 4 || !setter.starts_with("set") || !setter.ends_with(":")) return std::nullopt;
    std::string field(setter.substr(3, setter.size() - 4));
    if (field[0] >= 'A' && field[0] <= 'Z') field[0] = static_cast<char>(field[0] - 'A' + 'a');
    return field;
}

// The user record is persisted as pretty-printed JSON text; text the app was given that is not
// valid UTF-8 is written with replacement characters rather than refused.
std::string prettyJson(const Json& value) {
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::shared_ptr<UserInformationManager> UserInformationManager::shardUIManager() {
    return platform::Process::current().single<UserInformationManager>();
}

UserInformationManager::UserInformationManager() = default;

std::string UserInformationManager::description() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "<UserInformationManager: %p>", static_cast<const void*>(this));
    return buffer;
}

void UserInformationManager::setValueForSetter(std::string_view setterName, const Json* value) {
    auto field = fieldForSetter(setterName);
    if (!field) {
        throw std::invalid_argument(
            platform::format("Object %@ does not have setter %@", description(), std::string(setterName)));
    }
    if (knownFields().count(*field)) {
        if (value) {
            fields_[*field] = *value;
        } else {
            fields_.erase(*field);
        }
    }
    auto defaults = platform::UserDefaults::standardUserDefaults();
    if (!value) {
        defaults->removeObjectForKey(*field);
    } else if (*field == "userData") {
        defaults->setObject(Json(prettyJson(*value)), *field);
    } else {
        defaults->setObject(*value, *field);
    }
    defaults->synchronize();
}

UserInformationManager::Text UserInformationManager::text(const std::string& field) const {
    auto found = fields_.find(field);
    if (found == fields_.end() || found->second.is_null()) return std::nullopt;
    // A server that sends an id as a number is read as the phone's "%@" would print it.
    return platform::description(found->second);
}

UserInformationManager::Record UserInformationManager::record(const std::string& field) const {
    auto found = fields_.find(field);
    if (found == fields_.end()) return std::nullopt;
    return found->second;
}

void UserInformationManager::setText(std::string_view setter, const Text& value) {
    if (value) {
        Json text(*value);
        setValueForSetter(setter, &text);
    } else {
        setValueForSetter(setter, nullptr);
    }
}

void UserInformationManager::setRecord(std::string_view setter, const Record& value) {
    setValueForSetter(setter, value ? &*value : nullptr);
}

void UserInformationManager::restoreSession() {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    setUserSign(defaults->stringForKey("userSign"));
    setUserID(defaults->stringForKey("userID"));
    const Json* stored = defaults->objectForKey("userData");
    if (platform::isText(stored)) {
        // Read as the phone's JSON reader does: an object or a list at the top, nothing else.
        Json parsed = Json::parse(stored->get_ref<const std::string&>(), nullptr, false);
        if (parsed.is_object() || parsed.is_array()) {
            setUserData(parsed);
        } else {
            setUserData(std::nullopt);
        }
    }
}

void UserInformationManager::restoreCoordinates() {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    setCurrentLatitude(defaults->stringForKey("currentLatitude").value_or(kDefaultLatitude));
    setCurrentLongitude(defaults->stringForKey("currentLongitude").value_or(kDefaultLongitude));
}
