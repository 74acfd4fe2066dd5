#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// The courier's session (courier id, server token, the user record of the last login) and the last
// known position and address. Every value is written through to the user defaults under the
// field's own name, and the defaults are synchronised at once, so that a crash or a kill right
// after a login, a logout or a fix loses none of it.
class UserInformationManager {
public:
    static std::shared_ptr<UserInformationManager> shardUIManager();

    UserInformationManager();

    using Text = std::optional<std::string>;        // none is the phone's nil
    using Record = std::optional<platform::Json>;   // a dictionary, or none

    Text userID() const { return text("userID"); }
    Text userSign() const { return text("userSign"); }
    Record userData() const { return record("userData"); }
    Record userSignData() const { return record("userSignData"); }
    Text currentLatitude() const { return text("currentLatitude"); }
    Text currentLongitude() const { return text("currentLongitude"); }
    Text currentFullLoc() const { return text("currentFullLoc"); }
    Text currentLoc() const { return text("currentLoc"); }
    Text currentProvice() const { return text("currentProvice"); }
    Text currentCity() const { return text("currentCity"); }
    Text currentArea() const { return text("currentArea"); }

    void setUserID(Text value) { setText("setUserID:", value); }
    void setUserSign(Text value) { setText("setUserSign:", value); }
    void setUserData(Record value) { setRecord("setUserData:", value); }
    void setUserSignData(Record value) { setRecord("setUserSignData:", value); }
    void setCurrentLatitude(Text value) { setText("setCurrentLatitude:", value); }
    void setCurrentLongitude(Text value) { setText("setCurrentLongitude:", value); }
    void setCurrentFullLoc(Text value) { setText("setCurrentFullLoc:", value); }
    void setCurrentLoc(Text value) { setText("setCurrentLoc:", value); }
    void setCurrentProvice(Text value) { setText("setCurrentProvice:", value); }
    void setCurrentCity(Text value) { setText("setCurrentCity:", value); }
    void setCurrentArea(Text value) { setText("setCurrentArea:", value); }

    // The one write-through setter behind every setter above. The field and its user-defaults key
    // come from the setter's name ("setCurrentCity:" -> "currentCity"); a name that is not of the
    // form "set...:" throws std::invalid_argument "Object <...> does not have setter <name>". A key
    // with no field of that name is only persisted. A none value (nullptr) removes the key.
    void setValueForSetter(std::string_view setterName, const platform::Json* value);

    // Launch restore, in this order: "userSign", "userID", the user record from the JSON text under
    // "userData", the coordinates (defaults "30.67" and "104.06"). Everything goes through the
    // setters, so the defaults are written back. A stored value that cannot be read (an id that is
    // not a text, a record that is not a JSON object of at most kMaxJsonDepth levels) restores as
    // none, loses its key and is logged; it never stops the launch.
    void restoreSession();
    void restoreCoordinates();

    // The user record is the login reply's whole "data" object, kept in memory and stored as
    // pretty-printed JSON text, up to kMaxRecordBytes of that text. A larger record, or one nested
    // deeper than the JSON reader takes back, is kept as the fields below only (texts of at most
    // kMaxRecordText bytes, numbers, booleans or null), and logged: the defaults file is written
    // whole at every change.
    static constexpr std::size_t kMaxRecordBytes = 64 * 1024;
    static constexpr std::array<const char*, 16> kUserRecordFields = {
        "user_id", "server_sign", "users_id", "user_name", "is_authentication", "integral",
        "user_phone", "user_header", "user_birthday", "user_gender", "level", "user_score",
        "experience", "max_experience", "user_order_total", "user_order_price"};
    static constexpr std::size_t kMaxRecordText = 4096;
    // The record kept of a login or session-check "data" object; none for anything but an object.
    static std::optional<platform::Json> userRecord(const platform::Json& data);
    // The record's stored form: pretty-printed JSON text, malformed UTF-8 written as U+FFFD.
    static std::string recordText(const platform::Json& record);

    static constexpr const char* kDefaultLatitude = "30.67";
    static constexpr const char* kDefaultLongitude = "104.06";

    // "<UserInformationManager: 0x...>", what "%@" prints for the store.
    std::string description() const;

private:
    Text text(const std::string& field) const;
    Record record(const std::string& field) const;
    void setText(std::string_view setter, const Text& value);
    void setRecord(std::string_view setter, const Record& value);
    std::optional<std::string> restoredText(const char* key);

    std::map<std::string, platform::Json> fields_;
};
