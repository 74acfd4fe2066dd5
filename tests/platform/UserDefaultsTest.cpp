/*
 * Tests the persistent key-value store by running simulated launches over one temporary home
 * folder, so what one launch stores must come back in the next. Failure causes are Fault values,
 * pairs of actions that bring a cause about and clear it, and the tests walk tables of them. They
 * check that a good copy on disk outlives any failed write, that an unreadable file is moved aside
 * whole and never overwritten, and that the log gives each cause once. Writes wait for the main
 * loop's pending work or the end of a launch unless synchronize is called, and several tests
 * depend on that order.
 */
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/FileFaults.h"
#include "tests/support/HostileValues.h"
#include "tests/support/TestProcess.h"

using platform::FileManager;
using platform::Json;
using platform::UserDefaults;

namespace {

// A cause of failure, brought about and cleared again; `logged` is what the log says of it.
struct Fault {
    const char* name;
    // Runs while the store is already open or about to open; it must leave state that off() alone
    // can undo, because each case reuses the same Fault.
    std::function<void()> on;
    std::function<void()> off;
    // Text the one expected log line must contain; nullptr marks a cause that should no longer
    // stop a write and should log nothing.
    const char* logged;
};

// A fault that holds while a `T` made of `args` lives.
template <class T, class... Args>
Fault whileHeld(const char* name, const char* logged, Args... args) {
    // The slot is shared by both lambdas and by every copy of the Fault: on() fills it and off()
    // destroys the object, which ends the cause.
    auto held = std::make_shared<std::unique_ptr<T>>();
    // The arguments are captured by value so they outlive this call; each on() builds a fresh T
    // from them.
    return {name, [held, args...] { *held = std::make_unique<T>(args...); }, [held] { held->reset(); }, logged};
}

// `path` given `mode`, which holds for root too, until the fault clears.
Fault withMode(const char* name, std::function<std::filesystem::path()> path, std::filesystem::perms mode) {
    auto held = std::make_shared<std::unique_ptr<testing_support::ModesHoldForRoot>>();
    // Holds the mode seen by the last on(), so off() puts back exactly what was there; on() has to
    // run before off().
    auto before = std::make_shared<std::filesystem::perms>();
    return {name,
            [=] {
                *before = std::filesystem::status(path()).permissions();
                // The path comes from a callable and is worked out at each call, because tests
                // delete and recreate home between cases.
                std::filesystem::permissions(path(), mode);
                *held = std::make_unique<testing_support::ModesHoldForRoot>();
            },
            [=] {
                held->reset();
                // The root override goes first, then the saved mode is restored.
                std::filesystem::permissions(path(), *before);
            },
            "Permission denied"};
}

class UserDefaultsTest : public ::testing::Test {
protected:
    // Each test gets a fresh home that TearDown removes, so no file carries over between tests.
    void SetUp() override { home = testing_support::TestProcess::makeTempHome(); }
    void TearDown() override { std::filesystem::remove_all(home); }
    // One launch of the app over the same sandbox folder.
    template <class F>
    void launch(F&& body) {
        // The store is fetched inside the process scope, so every launch reads the file again;
        // values set without synchronize in one launch are still expected in the next.
        testing_support::TestProcess process(home);
        body(*UserDefaults::standardUserDefaults());
    }
    std::filesystem::path file() const { return home / "Library/Preferences/com.courier.app.plist"; }
    // Where an unreadable defaults file is moved; asidePath(file(), 1) names the next free place
    // when this one is taken.
    std::filesystem::path aside() const { return home / "Library/Preferences/com.courier.app.plist.unreadable"; }
    std::filesystem::path home;
};

// Each typed setter is checked against its getter after a restart, using non-ASCII keys and
// values, a key with a dot, and values that are empty or false.
TEST_F(UserDefaultsTest, EveryTypeSurvivesARestart) {
    const Json dictionary = Json::parse(R"({"users_id": "12", "nested": {"list": [1, -2, 2.5, true, "五"]}})");
    launch([&](UserDefaults& d) {
        d.setString("token-😀", "userSign");
        d.setBool(true, "firstLaunched1.0");
        d.setBool(false, "off");
        d.setInteger(-3, "grabTimes");
        // This is 2^53 + 1, which a double cannot hold exactly, so it only reads back right if
        // integers are stored as integers.
        d.setInteger(9007199254740993LL, "big");
        d.setDouble(30.67, "lat");
        d.setFloat(0.5f, "half");
        d.setObject(Json::array({"a", 1}), "doneNews");
        d.setObject(dictionary, "userSignData");
        // The length is given so the leading NUL byte stays part of the data.
        d.setData(std::string("\x00\xFF\x10", 3), "blob");
        d.setString("", "empty");
    });
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.stringForKey("userSign"), "token-😀");
        EXPECT_TRUE(d.boolForKey("firstLaunched1.0"));
        // A stored false must still be present, so that objectForKey can tell it apart from a
        // missing key.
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

// Setting a value writes the file with owner-only mode 0600; setting null removes the key from
// memory and, after the next write, from disk.
TEST_F(UserDefaultsTest, WritesThroughPrivatelyAndRemovesKeys) {
    launch([&](UserDefaults& d) {
        d.setString("7", "userID");
        // The write waits for the main loop, so pending work has to run before the file can be
        // checked.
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

// String values are read as integers and bools, numbers as strings, a string is never an array,
// and a missing key reads as 0.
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
        // Any null anywhere inside the value makes setObject return false, and the old value of
        // the key is kept.
        EXPECT_FALSE(d.setObject(Json{{"user_name", nullptr}}, "userData"));
        EXPECT_EQ(d.stringForKey("userData"), "kept");
    });
}

// A value sits one level under the file's root: one that takes the file past the nesting read back
// is refused, and the store goes on writing; one a level shallower is written and read back.
TEST_F(UserDefaultsTest, RefusesAValueThatTakesTheFilePastTheNestingReadBack) {
    // A value sits one level under the root dictionary, so nestedValue(limit) makes the file limit
    // + 1 deep and nestedValue(limit - 1) makes it exactly limit deep.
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
        // A refused value never reaches disk, so the next launch reads the file without setting it
        // aside.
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
    // The whole session written as XML; each case below is built from it or sized against the
    // store's limits.
    const std::string whole = *platform::PropertyList::toXml(session);
    std::string oneBadEntry = whole;
    // An undefined entity goes into just one value, so every other entry is well formed.
    oneBadEntry.replace(oneBadEntry.find("高新区"), std::string("高新区").size(), "高新区&bogus;");
    // Builds a dictionary with count distinct keys, used to go one past kMaxKeys.
    auto keys = [](std::size_t count) {
        Json many = Json::object();
        for (std::size_t i = 0; i < count; ++i) many["k" + std::to_string(i)] = true;
        return *platform::PropertyList::toXml(many);
    };
    // The comment holds as many closing tags as the body opens, so only a parser that skips
    // comments sees the real depth.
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
        // Each case starts from an empty home, so aside() is free for the move.
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(file().parent_path());
        ASSERT_TRUE(FileManager::writeAtomically(file(), c.bytes, 0600));
        std::vector<std::string> logged;
        {
            // The process is opened by hand, not through launch(), so the log sink is in place
            // before the store first reads the file.
            testing_support::TestProcess process(home);
            platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
            auto d = UserDefaults::standardUserDefaults();
            EXPECT_TRUE(d->dictionaryRepresentation().empty());
            d->setString("8", "userID");  // the file it replaces is already aside
            EXPECT_TRUE(d->synchronize());
            platform::Log::setSink(nullptr);
        }
        // The aside copy must match byte for byte, including the empty and NUL-led cases.
        EXPECT_EQ(FileManager::readFile(aside()), c.bytes);
        // One line only, naming both the reason and where the file went.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.why), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(aside().string()), std::string::npos) << logged[0];
        launch([&](UserDefaults& d) { EXPECT_EQ(d.stringForKey("userID"), "8"); });
        // A later launch finds a readable file and leaves the aside copy alone.
        EXPECT_EQ(FileManager::readFile(aside()), c.bytes) << "a later launch leaves it";
    }
}

// A directory sits at the aside path, so the unreadable file cannot be moved; the store keeps the
// new value in memory, but synchronize fails rather than overwrite the file.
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

// Two bad files in a row: the first one set aside is not lost to the second.
TEST_F(UserDefaultsTest, TwoUnreadableFilesInARowAreBothKept) {
    // Each launch writes 9 to a fresh file, but the next loop pass overwrites it with the second
    // bad file, so both bad files reach the aside step.
    const std::string first = "<plist><dict><key>userID</key><string>7";
    const std::string second = "<plist><dict><key>userID</key><string>8";
    for (const auto& bytes : {first, second}) {
        ASSERT_TRUE(FileManager::writeAtomically(file(), bytes, 0600));
        launch([&](UserDefaults& d) {
            EXPECT_TRUE(d.dictionaryRepresentation().empty());
            d.setString("9", "userID");
        });
    }
    EXPECT_EQ(FileManager::readFile(aside()), second);
    // The first copy moved aside keeps its place and does not block the second.
    EXPECT_EQ(FileManager::readFile(FileManager::asidePath(file(), 1)), first);
    launch([&](UserDefaults& d) { EXPECT_EQ(d.stringForKey("userID"), "9"); });
}

// The good copy on disk survives whatever stops a write: the store goes on with what it holds,
// the log says why once however many setters meet the same cause, and the next write after the
// cause clears lands. A name that was fixed before (the temporary file's) stops nothing any more.
TEST_F(UserDefaultsTest, AWriteThatCannotLandKeepsTheGoodCopyAndSaysSoOnce) {
    const auto folder = file().parent_path();
    // A fixed temporary name next to the file; the first two faults put a link or a folder there,
    // and the write is still expected to land.
    const auto formerTemporary = folder / ".com.courier.app.plist.tmp";
    // The link's target; it must keep its own contents, which shows the link was not followed.
    const auto elsewhere = home / "elsewhere.txt";
    using std::filesystem::perms;
    const Fault faults[] = {
        {"a link at the temporary file's former name",
         [&] { std::filesystem::create_symlink(elsewhere, formerTemporary); },
         [&] { std::filesystem::remove(formerTemporary); }, nullptr},
        {"a folder at the temporary file's former name",
         [&] { std::filesystem::create_directories(formerTemporary / "in the way"); },
         [&] { std::filesystem::remove_all(formerTemporary); }, nullptr},
        whileHeld<testing_support::FileSizeLimit>("a full disk (the file-size limit)", "File too large", 64),
        withMode(
            "a read-only folder", [&] { return folder; }, perms::owner_read | perms::owner_exec),
        whileHeld<testing_support::NoDescriptorsLeft>("no file descriptor left", "Too many open files"),
    };
    for (const auto& c : faults) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home);
        // remove_all(home) also cleared this target, so it is written again for every case.
        ASSERT_TRUE(FileManager::writeAtomically(elsewhere, "not the defaults"));
        // A first launch leaves a good copy, which the failed writes below must not damage.
        launch([&](UserDefaults& d) { d.setString("7", "userID"); });
        const auto good = FileManager::readFile(file());
        ASSERT_TRUE(good);
        std::vector<std::string> logged;
        launch([&](UserDefaults& d) {
            platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
            // The cause arrives after the store has loaded, so only writes meet it.
            c.on();
            // As the session store does: each setter synchronizes.
            d.setString("8", "userID");
            // Its result is ignored; two failed writes to the same cause must still give one log
            // line.
            d.synchronize();
            d.setString("sign", "userSign");
            const bool landed = d.synchronize();
            // Cleared before the disk is read, so the read itself does not fail too, for example
            // for lack of descriptors.
            c.off();
            const auto onDisk = FileManager::readFile(file());
            EXPECT_EQ(d.stringForKey("userID"), "8");
            if (!c.logged) {
                EXPECT_TRUE(landed);
                EXPECT_TRUE(logged.empty()) << logged[0];
                EXPECT_EQ(FileManager::readFile(elsewhere), "not the defaults");
            } else {
                EXPECT_FALSE(landed);
                EXPECT_EQ(onDisk, good);
                ASSERT_EQ(logged.size(), 1u);
                EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
                EXPECT_NE(logged[0].find(file().string()), std::string::npos) << logged[0];
                // Only the defaults file is left in the folder, so no temporary file is left
                // behind.
                EXPECT_EQ(FileManager::contentsOfDirectory(folder),
                          std::vector<std::string>{file().filename().string()})
                    << "no temporary file left behind";
                EXPECT_TRUE(d.synchronize()) << "the cause cleared";
                // After a write that landed, the same cause is news again.
                c.on();
                d.setString("9", "userID");
                EXPECT_FALSE(d.synchronize());
                c.off();
                EXPECT_EQ(logged.size(), 2u);
                // Puts back 8 so the next launch expects the same values in both branches.
                d.setString("8", "userID");
            }
            platform::Log::setSink(nullptr);
        });
        launch([&](UserDefaults& d) {
            EXPECT_EQ(d.stringForKey("userID"), "8");
            EXPECT_EQ(d.stringForKey("userSign"), "sign");
        });
    }
}

// A file that is there but cannot be opened at launch may hold the session whole: it is neither
// set aside nor written over in that run, and the next launch reads it.
TEST_F(UserDefaultsTest, AFileThatCannotBeOpenedAtLaunchStaysAsItIs) {
    // Each cause is held only while the store is created, so the file cannot be read at launch but
    // could be written afterwards.
    const Fault faults[] = {
        whileHeld<testing_support::NoDescriptorsLeft>("no file descriptor left", "Too many open files"),
        withMode(
            "no permission to read it", [&] { return file(); }, std::filesystem::perms::none),
    };
    for (const auto& c : faults) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(home);
        launch([&](UserDefaults& d) { d.setString("7", "userID"); });
        const auto good = FileManager::readFile(file());
        std::vector<std::string> logged;
        {
            testing_support::TestProcess process(home);
            platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
            c.on();
            auto d = UserDefaults::standardUserDefaults();
            c.off();
            EXPECT_TRUE(d->dictionaryRepresentation().empty());
            d->setString("8", "userID");
            // A file that could not be read at launch is not written over in that run, even after
            // the cause clears.
            EXPECT_FALSE(d->synchronize());
            platform::Log::setSink(nullptr);
        }
        EXPECT_EQ(FileManager::readFile(file()), good);
        EXPECT_FALSE(FileManager::fileExists(aside()));
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.logged), std::string::npos) << logged[0];
        // The file, left as it was, gives back its 7 at the next launch.
        launch([&](UserDefaults& d) { EXPECT_EQ(d.stringForKey("userID"), "7"); });
    }
}

// The store refuses a new key once it holds kMaxKeys, still accepts new values for existing keys,
// and refuses to write a file larger than kMaxFileBytes.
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
        // A value of kMaxFileBytes characters pushes the file past that size, so the write is
        // refused and logged with "not written".
        d.setString(std::string(UserDefaults::kMaxFileBytes, 'x'), "k1");
        EXPECT_FALSE(d.synchronize()) << "a file past the size read back is not written";
        platform::Log::setSink(nullptr);
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged[0].find("not written"), std::string::npos) << logged[0];
        // Removing it brings the file back within size; the next launch then finds kMaxKeys - 1
        // keys and nothing set aside.
        d.removeObjectForKey("k1");
    });
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.dictionaryRepresentation().size(), UserDefaults::kMaxKeys - 1);
        EXPECT_FALSE(FileManager::fileExists(aside()));
    });
}

// A directory at the file's path makes every write fail, so a successful synchronize after setting
// an equal value proves nothing was written.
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

// A half-written temporary file, backdated two hours, sits beside the real file; the store ignores
// its contents and removes it after its next write that lands.
TEST_F(UserDefaultsTest, CrashBetweenTempWriteAndRenameLosesNothing) {
    launch([&](UserDefaults& d) {
        d.setString("7", "userID");
        d.setString("sign", "userSign");
    });
    // A write that died before its rename, long enough ago to be no other process's write under
    // way, left a half-written temporary file beside the real one.
    const auto temp = file().parent_path() / ".com.courier.app.plist.k3Xq9Z.tmp";
    {
        auto next = platform::PropertyList::toXml(Json{{"userID", "9"}}).value();
        // Only a third of the XML and mode 0644, so the file is both unreadable and easy to tell
        // apart by its mode.
        ASSERT_TRUE(FileManager::writeAtomically(temp, next.substr(0, next.size() / 3), 0644));
        std::filesystem::last_write_time(temp, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
    }
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.stringForKey("userID"), "7");
        EXPECT_EQ(d.stringForKey("userSign"), "sign");
        d.setString("9", "userID");  // the next write that lands removes the stale temporary file
    });
    EXPECT_FALSE(FileManager::fileExists(temp));
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // The file still has 0600, not the temporary file's 0644, so the stale file was never renamed
    // into place.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    launch([&](UserDefaults& d) {
        EXPECT_EQ(d.stringForKey("userID"), "9");
        EXPECT_EQ(d.stringForKey("userSign"), "sign");
    });
}

// A write blocked by a directory keeps its value in memory, and a later synchronize writes it once
// the directory is gone.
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

// Setters within one main-loop turn make a single write when the turn ends; synchronize writes at
// once, and changes made just before the launch ends are still saved.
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
        // Eight setters have run, yet the file still holds the previous launch's contents.
        EXPECT_EQ(FileManager::readFile(file()), before) << "written before the turn ended";
        platform::mainLoop().runPending();
        // A second store opened on the file path reads from disk, so this checks what actually
        // landed.
        EXPECT_EQ(UserDefaults(file()).stringForKey("currentArea"), "currentArea");

        d.setString("3", "userID");
        EXPECT_TRUE(d.synchronize());  // asked for: at once
        EXPECT_EQ(UserDefaults(file()).stringForKey("userID"), "3");
        d.setString("4", "userID");  // the store goes before the turn ends: written as it goes
    });
    launch([&](UserDefaults& d) { EXPECT_EQ(d.stringForKey("userID"), "4"); });
}

}  // namespace
