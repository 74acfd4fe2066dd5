/*
 * Exercises the session helpers that keep the app's configuration and cached files under the
 * process's Documents folder, along with the file and text utilities beside them. Each test builds
 * its own TestProcess and works only inside its Documents folder. PinnedApp also fixes the device
 * time zone, so relative-time texts and "today" checks come out the same on every host. The config
 * tests go through the static AppConfigManager calls and then read the plist file directly, so
 * both the returned values and the bytes on disk are checked.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/foundation/Device.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "session/AppConfigManager.h"
#include "tests/support/TestProcess.h"
#include "util/ICFileManager.h"
#include "util/ICUtility.h"

using platform::FileManager;
using platform::Json;
using testing_support::TestProcess;

namespace {

std::filesystem::path documents() { return FileManager::documentsDirectory(); }

// Test process whose device time zone is fixed to Asia/Shanghai, a zone without daylight saving,
// so local dates and day boundaries are the same on every host.
struct PinnedApp {
    TestProcess app;
    PinnedApp() { platform::Device::current()->setTimeZone("Asia/Shanghai"); }
    // Current time of the process's test loop in seconds; the tests subtract from it so that each
    // case states an age rather than an absolute time.
    double now() { return app.loop().now(); }
};

}  // namespace

// Each bucket's upper bound is exclusive. 60.9 seconds still shows the first text and 61 the
// minute text; 3600 seconds stays at 60 minutes and 3601 becomes 1 hour; 86400 stays at 24 hours
// and 86401 becomes 1 day. Counts are cut down, not rounded: 119 seconds gives 1 minute, and three
// days plus 5 seconds gives 3 days. Times in the future, such as -500, fall in the first bucket.
TEST(AppConfigManager, TimeAgoTexts) {
    PinnedApp t;
    struct Case {
        double secondsAgo;
        const char* text;
    };
    const Case cases[] = {
        {-500, "刚刚"}, {0, "刚刚"},          {60, "刚刚"},         {60.9, "刚刚"},
        {61, "1分钟前"}, {119, "1分钟前"},    {3600, "60分钟前"},   {3601, "1小时前"},
        {86400, "24小时前"}, {86401, "1天前"}, {3 * 86400 + 5, "3天前"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppConfigManager::formatTimeStringByDate(t.now() - c.secondsAgo), c.text) << c.secondsAgo;
    // No date at all gives the fallback text, the same one the unparseable strings below get.
    EXPECT_EQ(AppConfigManager::formatTimeStringByDate(std::nullopt), "超时");
    // The test clock reads 2026-03-02 09:00:00 in Shanghai.
    EXPECT_EQ(AppConfigManager::formatTimeStringByString("2026-03-02 08:58:30"), "1分钟前");
    // A date without a time of day is not accepted as a date string and falls back.
    EXPECT_EQ(AppConfigManager::formatTimeStringByString("2026-03-02"), "超时");
    EXPECT_EQ(AppConfigManager::formatTimeStringByString(""), "超时");
}

TEST(AppConfigManager, ConfigPropertiesAreStoredMergedAndRemoved) {
    TestProcess app;
    auto file = documents() / "pf_config.plist";
    // Before any write there is no config file, and reading yields no dictionary rather than an
    // empty one.
    EXPECT_FALSE(AppConfigManager::readConfigDictionary());
    AppConfigManager::setPropertyIntoConfigFile("city", "成都");
    AppConfigManager::setPropertyIntoConfigFile("zoom", 15);
    EXPECT_EQ(AppConfigManager::getPropertyFromConfigFile("city"), Json("成都"));
    EXPECT_EQ(AppConfigManager::readConfigDictionary(), (Json{{"city", "成都"}, {"zoom", 15}}));
    // Reads the plist from disk, bypassing the manager, to show that each set was written through
    // to the file.
    EXPECT_EQ(platform::PropertyList::readFile(file), (Json{{"city", "成都"}, {"zoom", 15}}));

    // Saving merges into what is stored: zoom is overwritten from 15 to 16, night is added, and
    // city, not named here, stays.
    AppConfigManager::saveConfigDictionary(Json{{"zoom", 16}, {"night", true}});
    EXPECT_EQ(AppConfigManager::readConfigDictionary(), (Json{{"city", "成都"}, {"zoom", 16}, {"night", true}}));

    AppConfigManager::removePropertyFromConfigFile("zoom");
    EXPECT_EQ(AppConfigManager::readConfigDictionary(), (Json{{"city", "成都"}, {"night", true}}));
    auto before = FileManager::modificationDate(file);
    // Moves the file's date an hour back, so that any rewrite, even within the same second, would
    // give a different modification date.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    before = FileManager::modificationDate(file);
    // Removing a key that is not there must leave the file untouched.
    AppConfigManager::removePropertyFromConfigFile("absent");
    EXPECT_EQ(FileManager::modificationDate(file), before) << "removing an absent key writes nothing";
    EXPECT_FALSE(AppConfigManager::getPropertyFromConfigFile("absent"));
}

TEST(AppConfigManager, ACorruptConfigFileIsNeitherReadNorOverwrittenByAMerge) {
    TestProcess app;
    auto file = documents() / "pf_config.plist";
    // A plist cut off inside its dict, which cannot be parsed.
    FileManager::writeAtomically(file, "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    EXPECT_FALSE(AppConfigManager::readConfigDictionary());
    // A merge onto an unreadable file would lose the old content, so the file must stay byte for
    // byte as it was.
    AppConfigManager::saveConfigDictionary(Json{{"b", 1}});
    EXPECT_EQ(FileManager::readFile(file), "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    Json withNull = {{"a", nullptr}};
    // A null value has no property-list form, so the write reports failure instead of writing part
    // of the dictionary.
    EXPECT_FALSE(AppConfigManager::writeDictionaryTolist(&withNull, file.string()));
    EXPECT_FALSE(AppConfigManager::writeDictionaryTolist(nullptr, file.string()));
    Json fine = {{"a", 1}};
    // Without a path there is nowhere to write, even for a valid dictionary.
    EXPECT_FALSE(AppConfigManager::writeDictionaryTolist(&fine, std::nullopt));
    // A write that cannot land is not reported as done.
    EXPECT_FALSE(AppConfigManager::writeDictionaryTolist(&fine, (file / "below").string()));
}

TEST(AppConfigManager, ClearLocalCacheKeepsResourcePlistsAndDatabases) {
    TestProcess app;
    auto docs = documents();
    for (const char* file : {"pf_config.plist", "Exception.plist", "orders.db", "root.file", "notes.txt"})
        FileManager::writeAtomically(docs / file, "x");
    FileManager::writeAtomically(docs / "doc" / "userHead" / "a.jpg", "jpg");
    FileManager::writeAtomically(docs / "resource" / "keep.png", "png");
    // Only the top-level plist and .db files and the resource folder survive; root.file, notes.txt
    // and the whole doc folder with its cached image are removed.
    AppConfigManager::clearLocalCache(false);
    EXPECT_EQ(FileManager::contentsOfDirectory(docs),
              (std::vector<std::string>{"Exception.plist", "orders.db", "pf_config.plist", "resource"}));
    EXPECT_TRUE(FileManager::fileExists(docs / "resource" / "keep.png"));
}

TEST(AppConfigManager, CountsTheBytesOfDocumentsWhenThePathExists) {
    TestProcess app;
    auto docs = documents();
    FileManager::writeAtomically(docs / "a.bin", std::string(1000, 'a'));
    FileManager::writeAtomically(docs / "doc" / "x" / "b.bin", std::string(24, 'b'));
    // The path names one file, yet the lower bound of 1024 is 1000 plus the 24 bytes of b.bin in
    // another folder, so the count covers all of Documents rather than that one file.
    auto total = AppConfigManager::countByteWithFilePath((docs / "a.bin").string());
    EXPECT_GE(total, 1024u);  // the files, plus the folders' own sizes
    // Allows up to 64 KiB on top of the file bytes for the folders' own sizes.
    EXPECT_LT(total, 1024u + 64 * 1024);
    // A missing path, or no path at all, gives all bits set, the largest uint64_t, so a failure is
    // told apart from an empty tree.
    EXPECT_EQ(AppConfigManager::countByteWithFilePath((docs / "none").string()), ~std::uint64_t{0});
    EXPECT_EQ(AppConfigManager::countByteWithFilePath(std::nullopt), ~std::uint64_t{0});
}

TEST(AppConfigManager, OtherDocumentPaths) {
    TestProcess app;
    auto docs = documents().string();
    EXPECT_EQ(AppConfigManager::filePathRootData(), docs + "/root.file");
    EXPECT_EQ(AppConfigManager::filePathDoc("12"), docs + "/doc/12/doc.file");
    EXPECT_EQ(AppConfigManager::filePathDocComment("12"), docs + "/doc/12/doc.comment.file");
    EXPECT_EQ(AppConfigManager::filePathDocList("a", "b"), docs + "/a/b/doclist.file");
    // Only the URL's last path component is kept, so the file lands directly in the feedback
    // folder.
    EXPECT_EQ(AppConfigManager::filePathFeedbackMessageByUrl("http://h/f/voice.amr"), docs + "/feedback/voice.amr");
    // A last component of .. would climb out of the folder, so no path is given.
    EXPECT_FALSE(AppConfigManager::filePathFeedbackMessageByUrl("http://h/f/.."));
    // An id made of .. segments is refused the same way.
    EXPECT_FALSE(AppConfigManager::filePathDoc("../.."));
}

TEST(ICFileManager, WritesAppendsAndTellsAges) {
    PinnedApp t;
    auto path = (documents() / "logs" / "today.log").string();
    ICFileManager::writeFileByC(path, std::string("one "), false);
    // true appends to what is there; false, as in the first and third writes, replaces the whole
    // file.
    ICFileManager::writeFileByC(path, std::string("two"), true);
    EXPECT_EQ(FileManager::readFile(path), "one two");
    ICFileManager::writeFileByC(path, std::string("new"), false);
    EXPECT_EQ(FileManager::readFile(path), "new");
    // No content leaves the file as it was instead of emptying it.
    ICFileManager::writeFileByC(path, std::nullopt, false);
    EXPECT_EQ(FileManager::readFile(path), "new");

    // Modification times against the app's clock.
    auto setAge = [&](double secondsAgo) {
        // Sets both access and modification times to the given age before the test clock, in whole
        // seconds, so ages are measured against the app's clock and not the host's.
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(t.now() - secondsAgo);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        // A failing ASSERT here only returns from the lambda; the failure is still recorded for
        // the test.
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    setAge(100);
    // The bound is inclusive: an age of exactly 100 seconds is within 100 but not within 99.
    EXPECT_TRUE(ICFileManager::isModificationInTime(100, path));
    EXPECT_FALSE(ICFileManager::isModificationInTime(99, path));
    EXPECT_TRUE(ICFileManager::isModificationToday(path));
    setAge(-10);
    // A date in the future does not count as recent, however wide the window.
    EXPECT_FALSE(ICFileManager::isModificationInTime(1000, path));
    setAge(9 * 3600 + 1);  // 23:59:59 the day before, in Shanghai
    // Today is the local calendar day in the pinned zone, not a 24-hour window, so an age of just
    // over nine hours already fails.
    EXPECT_FALSE(ICFileManager::isModificationToday(path));
    // A missing file has no date, so it is neither recent nor dated.
    EXPECT_FALSE(ICFileManager::isModificationInTime(100, (documents() / "none").string()));
    EXPECT_FALSE(ICFileManager::fileModifyDate((documents() / "none").string()));

    ICFileManager::deleteFileOrDir((documents() / "logs").string());
    EXPECT_FALSE(FileManager::fileExists(documents() / "logs"));
    // The folder and its contents are gone now; a second delete on the missing path must return
    // without throwing.
    ICFileManager::deleteFileOrDir((documents() / "logs").string());
}

TEST(ICUtility, ValidatorsAndDateDigits) {
    PinnedApp t;
    // Letters and digits pass; a space, an empty string or no string at all fail.
    EXPECT_TRUE(ICUtility::isValidatePassword(std::string("abc123XYZ")));
    EXPECT_FALSE(ICUtility::isValidatePassword(std::string("abc 123")));
    EXPECT_FALSE(ICUtility::isValidatePassword(std::string("")));
    EXPECT_FALSE(ICUtility::isValidatePassword(std::nullopt));
    EXPECT_TRUE(ICUtility::isValidateEmail(std::string("a.b@example.com")));
    // The cases show a one-letter and a five-letter last label refused and a three-letter one
    // accepted.
    EXPECT_FALSE(ICUtility::isValidateEmail(std::string("a@example.c")));
    EXPECT_FALSE(ICUtility::isValidateEmail(std::string("a@example.comms")));

    // Keeps the date and time digits in order, 14 in all; an empty date or one of another shape
    // gives the text 0.
    EXPECT_EQ(ICUtility::genNumDate("2026-03-02 09:05:07"), "20260302090507");
    EXPECT_EQ(ICUtility::genNumDate(""), "0");
    EXPECT_EQ(ICUtility::genNumDate("2026/03/02"), "0");

    // Two calls must differ, and each gives 36 characters, the length of a hyphenated UUID.
    auto a = ICUtility::genUDID(), b = ICUtility::genUDID();
    EXPECT_EQ(a.size(), 36u);
    EXPECT_NE(a, b);

    // A 1 by 1 image filled with the color; components from 0 to 1 are scaled to bytes, so red 1
    // becomes 255.
    auto image = ICUtility::createImageWithColor(platform::Color::rgba(1, 0, 0, 1));
    ASSERT_FALSE(image.isEmpty());
    EXPECT_EQ(image.size(), (platform::Size{1, 1}));
    EXPECT_EQ(image.bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{255, 0, 0, 255}));
}
