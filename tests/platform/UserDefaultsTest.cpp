#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/HostileValues.h"
#include "tests/support/TestProcess.h"

using platform::FileManager;
using platform::Json;
using platform::UserDefaults;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { home = testing_support::TestProcess::makeTempHome(); }
    void TearDown() override { std::filesystem::remove_all(home); }
    // One launch of the app over the same sandbox folder.
    template <class F>
    void launch(F&& body) {
        testing_support::TestProcess process(home);
        body(*UserDefaults::standardUserDefaults());
    }
    std::filesystem::path file() const { return home / "Library/Preferences/com.courier.app.plist"; }
    std::filesystem::path aside() const { return home / "Library/Preferences/com.courier.app.plist.unreadable"; }
    std::filesystem::path home;
};

TEST_F(UserDefaultsTest, EveryTypeSurvivesARestart) {
    const Json dictionary = Json::parse(R"({"users_id": "12", "nested": {"list": [1, -2, 2.5, true, "五"]}})");
    launch([&](UserDefaults& d) {
        d.setString("token-😀", "userSign");
        d.setBool(true, "firstLaunched1.0");
        d.setBool(false, "off");
        d.setInteger(-3, "grabTimes");
        d.setInteger(9007199254740993LL, "big");
        d.setDouble(30.67, "lat");
        d.setFloat(0.5f, "half");
        d.setObject(Json::array({"a", 1}), "doneNews");
        d.setObject(dictionary, "userSignData");
        d.setData(std::string("\x00\xFF\x10", 3), "blob");
        d.setString("", "empty");
    });
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.stringForKey("userSign"), "token-😀");
        EXPECT_TRUE(d.boolForKey("firstLaunched1.0"));
        ASSERT_NE(d.objectForKey("off"), nullptr);
        EXPECT_FALSE(d.boolForKey("off"));
        EXPECT_EQ(d.integerForKey("grabTimes"), -3);
        EXPECT_EQ(d.integerForKey("big"), 9007199254740993LL);
        EXPECT_DOUBLE_EQ(d.doubleForKey("lat"), 30.67);
        EXPECT_FLOAT_EQ(d.floatForKey("half"), 0.5f);
        ASSERT_NE(d.arrayForKey("doneNews"), nullptr);
        EXPECT_EQ(*d.arrayForKey("doneNews"), Json::array({"a", 1}));
        ASSERT_NE(d.dictionaryForKey("userSignData"), nullptr);
        EXPECT_EQ(*d.dictionaryForKey("userSignData"), dictionary);
        EXPECT_EQ(d.dataForKey("blob"), std::string("\x00\xFF\x10", 3));
        EXPECT_EQ(d.stringForKey("empty"), "");
        EXPECT_EQ(d.objectForKey("never"), nullptr);  // absent is not an empty text
        EXPECT_EQ(d.stringForKey("never"), std::nullopt);
    });
}

TEST_F(UserDefaultsTest, WritesThroughPrivatelyAndRemovesKeys) {
    launch([&](UserDefaults& d) {
        d.setString("7", "userID");
        platform::mainLoop().runPending();
        struct stat st {};
        ASSERT_EQ(::stat(file().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        auto onDisk = platform::PropertyList::readFile(file());
        ASSERT_TRUE(onDisk);
        EXPECT_EQ((*onDisk)["userID"], "7");
        d.setObject(nullptr, "userID");  // nil removes
        EXPECT_EQ(d.objectForKey("userID"), nullptr);
        platform::mainLoop().runPending();
        EXPECT_FALSE(platform::PropertyList::readFile(file())->contains("userID"));
    });
}

TEST_F(UserDefaultsTest, TypedReadsConvertLikeThePhone) {
    launch([&](UserDefaults& d) {
        d.setString("3", "grabTimes");
        d.setString("YES", "flagText");
        d.setInteger(12, "number");
        EXPECT_EQ(d.integerForKey("grabTimes"), 3);
        EXPECT_TRUE(d.boolForKey("flagText"));
        EXPECT_EQ(d.stringForKey("number"), "12");
        EXPECT_EQ(d.arrayForKey("grabTimes"), nullptr);
        EXPECT_EQ(d.integerForKey("missing"), 0);
    });
}

TEST_F(UserDefaultsTest, RefusesValuesWithNullInside) {
    launch([&](UserDefaults& d) {
        d.setString("kept", "userData");
        EXPECT_FALSE(d.setObject(Json{{"user_name", nullptr}}, "userData"));
        EXPECT_EQ(d.stringForKey("userData"), "kept");
    });
}

// A value sits one level under the file's root: one that takes the file past the nesting read back
// is refused, and the store goes on writing; one a level shallower is written and read back.
TEST_F(UserDefaultsTest, RefusesAValueThatTakesTheFilePastTheNestingReadBack) {
    const auto limit = static_cast<std::size_t>(platform::PropertyList::kMaxNesting);
    launch([&](UserDefaults& d) {
        EXPECT_FALSE(d.setObject(testing_support::nestedValue(limit), "deep"));
        EXPECT_TRUE(d.setObject(testing_support::nestedValue(limit - 1), "deepest"));
        d.setString("1001", "userID");
        EXPECT_TRUE(d.synchronize());
    });
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.stringForKey("userID"), "1001");
        EXPECT_EQ(d.objectForKey("deep"), nullptr);
        ASSERT_NE(d.objectForKey("deepest"), nullptr);
        EXPECT_EQ(*d.objectForKey("deepest"), testing_support::nestedValue(limit - 1));
        EXPECT_FALSE(FileManager::fileExists(aside()));
    });
}

// A file the store cannot read is moved aside whole before anything could replace it, and the log
// says where: a session in a file with one bad entry, or cut short, is never silently lost.
TEST_F(UserDefaultsTest, AnUnreadableFileGoesAsideWholeAndTheStoreStartsEmpty) {
    using testing_support::repeated;
    // A courier's defaults, 17 keys, as the app writes them.
    Json session = {{"userID", "7"},
                    {"userSign", "sign-7"},
                    {"userData", "{\n  \"user_name\": \"张三\"\n}"},
                    {"currentLatitude", "30.67"},
                    {"currentLongitude", "104.06"},
                    {"grabTimes", "3"},
                    {"doneNews", "[]"},
                    {"firstLaunched1.0", true},
                    {"showUserLead_01", true},
                    {"showUserLead_02", true},
                    {"saveimgUrl", "http://127.0.0.1/a.png"},
                    {"openTime", "2026-12-12"},
                    {"ifTodayOpen", "1"},
                    {"currentFullLoc", "成都"},
                    {"currentLoc", "天府大道"},
                    {"currentCity", "成都市"},
                    {"currentArea", "高新区"}};
    const std::string whole = *platform::PropertyList::toXml(session);
    std::string oneBadEntry = whole;
    oneBadEntry.replace(oneBadEntry.find("高新区"), std::string("高新区").size(), "高新区&bogus;");
    auto keys = [](std::size_t count) {
        Json many = Json::object();
        for (std::size_t i = 0; i < count; ++i) many["k" + std::to_string(i)] = true;
        return *platform::PropertyList::toXml(many);
    };
    auto deepInComment = [](std::size_t levels) {
        return "<plist><dict><key>a</key><!--" + repeated("</array>", levels) + "-->" +
               testing_support::nestedText(levels, "<array>", "", "</array>") + "</dict></plist>";
    };
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const Case cases[] = {
        {"one unreadable entry", oneBadEntry, "malformed"},
        {"cut short", whole.substr(0, whole.size() / 2), "malformed"},
        {"garbage", std::string("\x00garbage", 8), "malformed"},
        {"empty", "", "malformed"},
        {"a list, not a dictionary", *platform::PropertyList::toXml(Json::array({"7"})), "not a dictionary"},
        {"one key too many", keys(UserDefaults::kMaxKeys + 1), "more than 1024 keys"},
        {"larger than is read",
         *platform::PropertyList::toXml(Json{{"userID", std::string(UserDefaults::kMaxFileBytes, 'x')}}),
         "larger than 1048576 bytes"},
        {"closing tags hidden in a comment", deepInComment(600), "deeper than 512 levels"},
        {"the same, as deep as crashed the launch", deepInComment(300000), "larger than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(file().parent_path());
        ASSERT_TRUE(FileManager::writeAtomically(file(), c.bytes, 0600));
        std::vector<std::string> logged;
        {
            testing_support::TestProcess process(home);
            platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
            auto d = UserDefaults::standardUserDefaults();
            EXPECT_TRUE(d->dictionaryRepresentation().empty());
            d->setString("8", "userID");  // the file it replaces is already aside
            EXPECT_TRUE(d->synchronize());
            platform::Log::setSink(nullptr);
        }
        EXPECT_EQ(FileManager::readFile(aside()), c.bytes);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.why), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(aside().string()), std::string::npos) << logged[0];
        launch([&](UserDefaults& d) { EXPECT_EQ(d.stringForKey("userID"), "8"); });
        EXPECT_EQ(FileManager::readFile(aside()), c.bytes) << "a later launch leaves it";
    }
}

TEST_F(UserDefaultsTest, AFileThatCannotGoAsideIsNeverWrittenOver) {
    std::filesystem::create_directories(file().parent_path());
    ASSERT_TRUE(FileManager::writeAtomically(file(), "<plist><dict><key>userID</key>", 0600));
    std::filesystem::create_directories(aside() / "in the way");
    launch([&](UserDefaults& d) {
        d.setString("8", "userID");
        EXPECT_EQ(d.stringForKey("userID"), "8");
        EXPECT_FALSE(d.synchronize());
    });
    EXPECT_EQ(FileManager::readFile(file()), "<plist><dict><key>userID</key>");
}

TEST_F(UserDefaultsTest, TheStoreKeepsWithinWhatIsReadBack) {
    launch([&](UserDefaults& d) {
        for (std::size_t i = 0; i < UserDefaults::kMaxKeys; ++i)
            ASSERT_TRUE(d.setObject(Json(true), "k" + std::to_string(i)));
        EXPECT_EQ(d.dictionaryRepresentation().size(), UserDefaults::kMaxKeys);
        EXPECT_FALSE(d.setObject(Json(true), "one more"));
        EXPECT_TRUE(d.setObject(Json(false), "k0")) << "a key that is there takes a new value";
    });
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.dictionaryRepresentation().size(), UserDefaults::kMaxKeys);
        EXPECT_FALSE(d.boolForKey("k0"));
        std::vector<std::string> logged;
        platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
        d.setString(std::string(UserDefaults::kMaxFileBytes, 'x'), "k1");
        EXPECT_FALSE(d.synchronize()) << "a file past the size read back is not written";
        platform::Log::setSink(nullptr);
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged[0].find("not written"), std::string::npos) << logged[0];
        d.removeObjectForKey("k1");
    });
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.dictionaryRepresentation().size(), UserDefaults::kMaxKeys - 1);
        EXPECT_FALSE(FileManager::fileExists(aside()));
    });
}

TEST_F(UserDefaultsTest, StoringWhatIsThereAlreadyWritesNothing) {
    launch([&](UserDefaults& d) {
        d.setString("30.670000", "currentLatitude");
        ASSERT_TRUE(d.synchronize());
        // A folder where the file should be would make any write fail.
        std::filesystem::remove_all(file());
        std::filesystem::create_directories(file() / "blocker");
        d.setString("30.670000", "currentLatitude");
        EXPECT_TRUE(d.synchronize());
        d.setString("30.680000", "currentLatitude");
        EXPECT_FALSE(d.synchronize());
        std::filesystem::remove_all(file());
    });
}

TEST_F(UserDefaultsTest, CrashBetweenTempWriteAndRenameLosesNothing) {
    launch([&](UserDefaults& d) {
        d.setString("7", "userID");
        d.setString("sign", "userSign");
    });
    // A write that died before its rename leaves a half-written temporary file beside the real one.
    const auto temp = FileManager::temporaryPathFor(file());
    {
        auto next = platform::PropertyList::toXml(Json{{"userID", "9"}}).value();
        ASSERT_TRUE(FileManager::writeAtomically(temp, next.substr(0, next.size() / 3), 0644));
    }
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.stringForKey("userID"), "7");
        EXPECT_EQ(d.stringForKey("userSign"), "sign");
        d.setString("9", "userID");  // the next write replaces the stale temporary file
    });
    EXPECT_FALSE(FileManager::fileExists(temp));
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.stringForKey("userID"), "9");
        EXPECT_EQ(d.stringForKey("userSign"), "sign");
    });
}

TEST_F(UserDefaultsTest, FailedWriteIsRetriedBySynchronize) {
    launch([&](UserDefaults& d) {
        // A folder where the file should be makes the rename fail.
        std::filesystem::create_directories(file() / "blocker");
        d.setString("7", "userID");
        EXPECT_EQ(d.stringForKey("userID"), "7");  // memory keeps the value
        EXPECT_FALSE(d.synchronize());
        std::filesystem::remove_all(file());
        EXPECT_TRUE(d.synchronize());
    });
    launch([&](UserDefaults& d) { EXPECT_EQ(d.stringForKey("userID"), "7"); });
}

TEST_F(UserDefaultsTest, TheChangesOfOneTurnAreWrittenOnceWhenItEnds) {
    launch([&](UserDefaults& d) { d.setString("1", "userID"); });
    const auto before = FileManager::readFile(file());
    launch([&](UserDefaults& d) {
        // A fix sets the coordinates and five address parts at once.
        for (const char* key : {"currentLatitude", "currentLongitude", "currentFullLoc", "currentLoc", "currentProvice",
                                "currentCity", "currentArea"})
            d.setString(key, key);
        d.setString("2", "userID");
        EXPECT_EQ(d.stringForKey("userID"), "2");  // read back at once
        EXPECT_EQ(FileManager::readFile(file()), before) << "written before the turn ended";
        platform::mainLoop().runPending();
        EXPECT_EQ(UserDefaults(file()).stringForKey("currentArea"), "currentArea");

        d.setString("3", "userID");
        EXPECT_TRUE(d.synchronize());  // asked for: at once
        EXPECT_EQ(UserDefaults(file()).stringForKey("userID"), "3");
        d.setString("4", "userID");  // the store goes before the turn ends: written as it goes
    });
    launch([&](UserDefaults& d) { EXPECT_EQ(d.stringForKey("userID"), "4"); });
}

}  // namespace
