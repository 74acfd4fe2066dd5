/*
 * Tests UserInformationManager, the shared instance returned by shardUIManager, and how it keeps
 * its fields in UserDefaults. Each setter writes through under its field name, and a nullopt
 * removes the key; the write is on disk by the time the setter returns. userData is kept as
 * pretty-printed JSON text, bounded by kMaxRecordBytes and a nesting depth, and trimmed to the
 * flat fields with a log line when past either. restoreSession and restoreCoordinates read values
 * back, dropping and logging any that cannot be read. setValueForSetter maps a setter-style name
 * to a field. Each test runs inside a TestProcess, and the restart test shows that a new one
 * starts with nothing until restored.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "session/UserInformationManager.h"
#include "tests/support/HostileValues.h"
#include "tests/support/TestProcess.h"

using platform::Json;
using platform::UserDefaults;
using testing_support::TestProcess;

namespace {
// Fetched on every call rather than held, so each test reaches the instance of the TestProcess
// that is alive at that moment.
std::shared_ptr<UserInformationManager> store() { return UserInformationManager::shardUIManager(); }
std::shared_ptr<UserDefaults> defaults() { return UserDefaults::standardUserDefaults(); }
// What the file holds once the turn that changed it is over, read by a fresh reader rather than
// the process's cached one.
Json fileContents() {
    // Runs queued main-loop work first, so anything a setter deferred to the end of the turn is on
    // disk before the file is read.
    platform::mainLoop().runPending();
    return UserDefaults(defaults()->file()).dictionaryRepresentation();
}

// Pairs a setter, as a pointer to member, with the key it writes, so one loop can drive every text
// field.
struct TextField {
    void (UserInformationManager::*set)(UserInformationManager::Text);
    const char* key;
};
// Every text field; a fix stores the last seven.
const std::vector<TextField> kTextFields = {
    {&UserInformationManager::setUserID, "userID"},
    {&UserInformationManager::setUserSign, "userSign"},
    {&UserInformationManager::setCurrentLatitude, "currentLatitude"},
    {&UserInformationManager::setCurrentLongitude, "currentLongitude"},
    {&UserInformationManager::setCurrentFullLoc, "currentFullLoc"},
    {&UserInformationManager::setCurrentLoc, "currentLoc"},
    {&UserInformationManager::setCurrentProvice, "currentProvice"},
    {&UserInformationManager::setCurrentCity, "currentCity"},
    {&UserInformationManager::setCurrentArea, "currentArea"},
};
}  // namespace

TEST(UserInformationManager, SettersWriteThroughUnderTheFieldNameAndNoneRemovesTheKey) {
    TestProcess app;
    // Each field is set and then cleared before the next, so a leftover key from one field cannot
    // satisfy the check for another.
    for (const auto& c : kTextFields) {
        ((*store()).*c.set)(std::string("值-") + c.key);
        EXPECT_EQ(fileContents().value(c.key, Json()), Json(std::string("值-") + c.key)) << c.key;
        ((*store()).*c.set)(std::nullopt);
        EXPECT_FALSE(fileContents().contains(c.key)) << c.key;
    }
    store()->setCurrentCity("成都市");
    EXPECT_EQ(store()->currentCity(), "成都市");
}

// A kill leaves the file as it was when the setter returned: nothing may wait for the turn's end.
TEST(UserInformationManager, EverySetterIsOnDiskWhenItReturns) {
    TestProcess app;
    // Unlike fileContents this runs no pending main-loop work, so it only sees what a setter wrote
    // before returning.
    const auto onDisk = [] { return UserDefaults(defaults()->file()).dictionaryRepresentation(); };
    // A login, then a fix: coordinates and five address parts.
    store()->setUserID("88");
    EXPECT_EQ(onDisk().value("userID", Json()), "88");
    store()->setUserSign("sign-88");
    store()->setUserData(Json{{"user_name", "张三"}});
    // The record is stored as its text indented by two, not as a dictionary.
    EXPECT_EQ(onDisk().value("userData", Json()), (Json{{"user_name", "张三"}}.dump(2)));
    // Skips userID and userSign, which were set above, leaving the seven location fields.
    for (auto field = kTextFields.begin() + 2; field != kTextFields.end(); ++field) {
        const auto& [set, key] = *field;
        ((*store()).*set)(std::string("值-") + key);
        EXPECT_EQ(onDisk().value(key, Json()), Json(std::string("值-") + key)) << key;
    }
    // And a logout.
    store()->setUserSign(std::nullopt);
    store()->setUserID(std::nullopt);
    store()->setUserData(std::nullopt);
    const Json after = onDisk();
    for (const char* key : {"userSign", "userID", "userData"}) EXPECT_FALSE(after.contains(key)) << key;
    // The logout clears only the session keys; the location fields stay.
    EXPECT_TRUE(after.contains("currentArea"));
}

TEST(UserInformationManager, UserDataPersistsAsPrettyPrintedJsonTextAndComesBackEqualAfterARestart) {
    // The home outlives the first TestProcess, so the restarted one reads the same defaults file.
    auto home = TestProcess::makeTempHome();
    const Json record = {{"user_name", "张三"},      {"users_id", 88},
                         {"is_authentication", "1"}, {"integral", 12.5},
                         {"user_birthday", nullptr}, {"bank", {{"card", "6222"}, {"tags", {1, 2}}}}};
    {
        TestProcess app(home);
        store()->setUserID("1024");
        store()->setUserSign("sign-abc");
        store()->setUserData(record);
        EXPECT_EQ(store()->userData(), record);
        const Json* stored = defaults()->objectForKey("userData");
        ASSERT_TRUE(platform::isText(stored));
        EXPECT_EQ(stored->get<std::string>(), record.dump(2));
    }
    TestProcess restarted(home, false);
    // The restarted manager holds nothing in memory until restoreSession runs, even though the
    // file has the values.
    EXPECT_FALSE(store()->userID().has_value());  // nothing until restored
    store()->restoreSession();
    store()->restoreCoordinates();
    EXPECT_EQ(store()->userID(), "1024");
    EXPECT_EQ(store()->userSign(), "sign-abc");
    EXPECT_EQ(store()->userData(), record);
    // restoreCoordinates restores no city, since none was stored.
    EXPECT_FALSE(store()->currentCity().has_value());
}

// The version before kept the fields the app reads as compact text: such a record restores, and is
// written back pretty-printed.
TEST(UserInformationManager, ACompactRecordOfTheVersionBeforeRestores) {
    TestProcess app;
    const Json record = {{"user_id", "88"}, {"user_name", "张三"}, {"integral", 5}};
    // A compact, one-line dump of the record stored as text.
    defaults()->setString(record.dump(), "userData");
    store()->restoreSession();
    EXPECT_EQ(store()->userData(), record);
    // restoreSession rewrote the stored text in the pretty-printed form.
    EXPECT_EQ(fileContents().value("userData", Json()), record.dump(2));
}

// The whole "data" object is the record, up to its size; past it, or nested past what the reader
// takes back, only the flat fields the app reads are kept, and the log says so.
TEST(UserInformationManager, TheUserRecordIsTheWholeObjectUpToItsSize) {
    const Json deep = testing_support::nestedValue(2000);
    const Json nested = {{"user_name", "张三"}, {"extra", "x"}, {"tags", {1, 2}}, {"user_header", {{"url", "a.png"}}}};
    // A record whose pretty-printed text is `size` bytes.
    auto ofSize = [](std::size_t size) {
        Json record = {{"user_name", "李"}, {"padding", ""}};
        const std::size_t base = UserInformationManager::recordText(record).size();
        record["padding"] = std::string(size - base, 'p');
        return record;
    };
    const Json atTheSize = ofSize(UserInformationManager::kMaxRecordBytes);
    const Json pastTheSize = ofSize(UserInformationManager::kMaxRecordBytes + 1);
    struct Case {
        const char* name;
        Json data;
        std::optional<Json> kept;
        bool logged;
    };
    // Past the size, or past the depth, only flat fields the app reads survive: padding and extra
    // are dropped, user_name stays unless it is nested itself. A value that is not an object keeps
    // nothing and logs nothing.
    const Case cases[] = {
        {"fields of every kind", nested, nested, false},
        {"at the size", atTheSize, atTheSize, false},
        {"past the size", pastTheSize, Json{{"user_name", "李"}}, true},
        {"a field nested 2000 deep",
         {{"user_name", deep}, {"level", "金牌"}, {"extra", 1}},
         Json{{"level", "金牌"}},
         true},
        {"a field nested as deep as is read back",
         {{"level", testing_support::nestedValue(63)}},
         Json{{"level", testing_support::nestedValue(63)}},
         false},
        {"a field nested one deeper",
         {{"level", testing_support::nestedValue(64)}, {"users_id", 7}},
         Json{{"users_id", 7}},
         true},
        {"a huge text past the size",
         {{"user_name", std::string(1 << 20, 'a')}, {"users_id", 7}},
         Json{{"users_id", 7}},
         true},
        {"not an object", Json::array({{{"user_name", "x"}}}), std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> logged;
        {
            TestProcess app;
            // The sink collects log lines for this case only; it is reset before the TestProcess
            // ends, so the lambda never outlives logged.
            platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
            store()->setUserData(c.data);
            EXPECT_EQ(store()->userData(), c.kept);
            const Json file = fileContents();
            if (c.kept) {
                // The file holds exactly recordText of what was kept, and restoreSession at 551
                // parses that same text back.
                EXPECT_EQ(file.value("userData", Json()), Json(UserInformationManager::recordText(*c.kept)));
                store()->restoreSession();
                EXPECT_EQ(store()->userData(), c.kept) << "read back as it was kept";
            } else {
                EXPECT_FALSE(file.contains("userData"));
            }
            platform::Log::setSink(nullptr);
        }
        // A log line appears only in the cases where fields were dropped.
        EXPECT_EQ(!logged.empty(), c.logged);
    }
}

TEST(UserInformationManager, FirstLaunchRestoresNoSessionAndPersistsTheDefaultCoordinates) {
    TestProcess app;
    store()->restoreSession();
    store()->restoreCoordinates();
    EXPECT_FALSE(store()->userID().has_value());
    EXPECT_FALSE(store()->userSign().has_value());
    EXPECT_FALSE(store()->userData().has_value());
    // With nothing stored, the default coordinates are used, and restoreCoordinates also writes
    // them to the file.
    EXPECT_EQ(store()->currentLatitude(), "30.67");
    EXPECT_EQ(store()->currentLongitude(), "104.06");
    Json file = fileContents();
    EXPECT_EQ(file.value("currentLatitude", Json()), Json("30.67"));
    EXPECT_EQ(file.value("currentLongitude", Json()), Json("104.06"));
    EXPECT_FALSE(file.contains("userID"));
    EXPECT_FALSE(file.contains("userData"));
}

TEST(UserInformationManager, StoredCoordinatesWinOverTheDefaults) {
    TestProcess app;
    // Stored before restoring, so restoreCoordinates has values to prefer over its defaults.
    defaults()->setString("30.123456", "currentLatitude");
    defaults()->setString("104.654321", "currentLongitude");
    store()->restoreCoordinates();
    EXPECT_EQ(store()->currentLatitude(), "30.123456");
    EXPECT_EQ(store()->currentLongitude(), "104.654321");
}

TEST(UserInformationManager, StoredValuesThatCannotBeReadRestoreAsNoneLoseTheirKeyAndAreLogged) {
    const std::string deep = testing_support::nestedArrays(10000, "");
    struct Case {
        const char* name;
        const char* key;
        Json stored;
    };
    const Case cases[] = {
        {"record cut short", "userData", "{\"user_name\": "},
        {"record empty", "userData", ""},
        {"record not json", "userData", "not json"},
        {"record a number", "userData", "5"},
        {"record a text", "userData", "\"text\""},
        {"record null", "userData", "null"},
        {"record true", "userData", "true"},
        {"record a list", "userData", "[{\"user_name\": \"x\"}]"},
        {"record 65 levels", "userData", "{\"a\":" + std::string(64, '[') + std::string(64, ']') + "}"},
        {"record 10000 levels", "userData", "{\"user_name\":" + deep + "}"},
        {"token a dictionary", "userSign", Json{{"a", 1}}},
        {"courier id a list", "userID", Json::array({"7"})},
    };
    for (const auto& c : cases) {
        TestProcess app;
        std::vector<std::string> logged;
        platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
        defaults()->setObject(c.stored, c.key);
        // A valid userID sits beside the bad value, so the test can show that only the unreadable
        // key is lost.
        if (std::string(c.key) != "userID") defaults()->setString("7", "userID");
        store()->restoreSession();
        EXPECT_FALSE(store()->userData().has_value()) << c.name;
        // The unreadable key is removed from the file, not just ignored in memory.
        EXPECT_FALSE(fileContents().contains(c.key)) << c.name;
        if (std::string(c.key) != "userID") {
            EXPECT_EQ(store()->userID(), "7") << c.name;
        }
        // Exactly one line is logged per bad value, and it names the key.
        ASSERT_EQ(logged.size(), 1u) << c.name;
        EXPECT_NE(logged[0].find(c.key), std::string::npos) << logged[0];
    }
}

TEST(UserInformationManager, UserDataUnderAnotherTypeIsLeftAlone) {
    TestProcess app;
    // A dictionary stored under userData is neither read as the record nor removed.
    defaults()->setObject(Json{{"user_name", "x"}}, "userData");
    store()->restoreSession();
    EXPECT_FALSE(store()->userData().has_value());
    EXPECT_TRUE(fileContents().contains("userData"));
}

TEST(UserInformationManager, GenericSetterTakesTheFieldFromTheSetterName) {
    TestProcess app;
    Json value("高新区");
    // The setter name drops "set" and the trailing colon and lowercases the next letter, so
    // "setCurrentArea:" becomes currentArea.
    store()->setValueForSetter("setCurrentArea:", &value);
    EXPECT_EQ(store()->currentArea(), "高新区");
    EXPECT_EQ(fileContents().value("currentArea", Json()), value);

    // A key without a field is only persisted.
    Json other("x");
    store()->setValueForSetter("setSomethingElse:", &other);
    // The key derived from the name is written even though no field matches it.
    EXPECT_EQ(fileContents().value("somethingElse", Json()), other);

    // A number given for a text field reads back as its text.
    Json number(1024);
    store()->setValueForSetter("setUserID:", &number);
    EXPECT_EQ(store()->userID(), "1024");

    EXPECT_TRUE(store()->description().starts_with("<UserInformationManager: 0x"));
    // Each of these lacks the "set" prefix, the trailing colon, or a name between them, and is
    // refused with the message checked below.
    for (const char* bad : {"userID", "setUserID", "UserID:", "set:", "", "getUserID:"}) {
        try {
            store()->setValueForSetter(bad, &value);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Object " + store()->description() + " does not have setter " + bad);
        }
    }
    // The refused calls changed nothing, so userID keeps the value set at 647.
    EXPECT_EQ(store()->userID(), "1024");
}
