/*
 * Keeps the courier session and last position as named values in memory and writes each change
 * straight through to the user defaults. Every typed setter reaches setValueForSetter. That method
 * takes the field from the setter's name, bounds a "userData" value through userRecord and updates
 * fields_ for known names. It then writes or removes the defaults key and synchronises.
 * restoreSession and restoreCoordinates read the defaults back at launch through the same setters.
 */
#include "session/UserInformationManager.h"

#include <cstdio>
#include <set>
#include <stdexcept>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"

using platform::Json;

namespace {

// Only these names are held in fields_ and so readable through the getters. A setter for any other
// name is persisted but never kept in memory.
const std::set<std::string, std::less<>>& knownFields() {
    static const std::set<std::string, std::less<>> fields = {
        "userID", "userSign", "userData", "userSignData", "currentLatitude", "currentLongitude",
        "currentFullLoc", "currentLoc", "currentProvice", "currentCity", "currentArea"};
    return fields;
}

// "setCurrentCity:" -> "currentCity"; none when the name is not a setter's.
std::optional<std::string> fieldForSetter(std::string_view setter) {
    // The size check leaves at least one character between "set" and ":", so field[0] below
    // exists: "setX:" gives "x".
    if (setter.size() <= 4 || !setter.starts_with("set") || !setter.ends_with(":")) return std::nullopt;
    std::string field(setter.substr(3, setter.size() - 4));
    if (field[0] >= 'A' && field[0] <= 'Z') field[0] = static_cast<char>(field[0] - 'A' + 'a');
    return field;
}

bool keptInRecord(const Json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>().size() <= UserInformationManager::kMaxRecordText;
    return value.is_number() || value.is_boolean() || value.is_null();
}

Json listedFields(const Json& data) {
    Json record = Json::object();
    // A listed field is left out when it is absent or when it holds a longer text, an array or an
    // object.
    for (const char* field : UserInformationManager::kUserRecordFields)
        if (auto it = data.find(field); it != data.end() && keptInRecord(*it)) record[field] = *it;
    return record;
}

}  // namespace

std::shared_ptr<UserInformationManager> UserInformationManager::shardUIManager() {
    return platform::Process::current().single<UserInformationManager>();
}

UserInformationManager::UserInformationManager() = default;

std::optional<Json> UserInformationManager::userRecord(const Json& data) {
    if (!data.is_object()) return std::nullopt;
    // Depth is checked before size, so a record is dumped to text only once it is within the depth
    // limit.
    if (!platform::nestsAtMost(data, platform::kMaxJsonDepth)) {
        platform::Log::line("the user record nests deeper than " + std::to_string(platform::kMaxJsonDepth) +
                            " levels: only the fields the app reads are kept");
        return listedFields(data);
    }
    // The size is measured on the stored, pretty-printed form. A record whose text is 70,000 bytes
    // exceeds 65,536 and is cut to the listed fields.
    if (const std::size_t size = recordText(data).size(); size > kMaxRecordBytes) {
        platform::Log::line("the user record is " + std::to_string(size) + " bytes, past the " +
                            std::to_string(kMaxRecordBytes) + " kept: only the fields the app reads are kept");
        return listedFields(data);
    }
    return data;
}

std::string UserInformationManager::recordText(const Json& record) {
    return record.dump(2, ' ', false, Json::error_handler_t::replace);
}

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
    // Anything but a dictionary is no record at all.
    std::optional<Json> record;
    // Only "userData" is bounded, while "userSignData" is kept and stored as given.
    if (*field == "userData" && value) {
        record = userRecord(*value);
        // A value that is not an object becomes none here, so the key is removed below.
        value = record ? &*record : nullptr;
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
        // The record is stored as its JSON text, which restoreSession parses back.
        defaults->setObject(Json(recordText(*value)), *field);
    } else {
        defaults->setObject(*value, *field);
    }
    defaults->synchronize();
}

UserInformationManager::Text UserInformationManager::text(const std::string& field) const {
    auto found = fields_.find(field);
    // A stored JSON null reads as none, the same as a missing field.
    if (found == fields_.end() || found->second.is_null()) return std::nullopt;
    // A server that sends an id as a number is read as the phone's "%@" would print it.
    return platform::description(found->second);
}

UserInformationManager::Record UserInformationManager::record(const std::string& field) const {
    auto found = fields_.find(field);
    // Unlike text(), this returns a stored null as a value, not as none.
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

std::optional<std::string> UserInformationManager::restoredText(const char* key) {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    auto text = defaults->stringForKey(key);
    // A value that is not text is logged and returned as none, so the setter that receives it
    // removes the key.
    if (!text && defaults->objectForKey(key)) platform::Log::line(std::string("dropped the stored ") + key + ": not a text");
    return text;
}

void UserInformationManager::restoreSession() {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    setUserSign(restoredText("userSign"));
    setUserID(restoredText("userID"));
    const Json* stored = defaults->objectForKey("userData");
    // With no "userData" key, or one that is not text, setUserData is not called and the record
    // stays as it is.
    if (platform::isText(stored)) {
        std::optional<Json> parsed = platform::parseJson(stored->get_ref<const std::string&>());
        if (parsed && parsed->is_object()) {
            setUserData(std::move(parsed));
        } else {
            platform::Log::line("dropped the stored userData: not a JSON object of at most " +
                                std::to_string(platform::kMaxJsonDepth) + " levels");
            setUserData(std::nullopt);
        }
    }
}

void UserInformationManager::restoreCoordinates() {
    auto defaults = platform::UserDefaults::standardUserDefaults();
    // A missing coordinate falls back to its default, and the setter writes that default back to
    // the defaults.
    setCurrentLatitude(defaults->stringForKey("currentLatitude").value_or(kDefaultLatitude));
    setCurrentLongitude(defaults->stringForKey("currentLongitude").value_or(kDefaultLongitude));
}
