#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/TestProcess.h"

using platform::FileManager;

namespace {

class FileManagerTest : public ::testing::Test {
protected:
    testing_support::TestProcess process;
};

TEST_F(FileManagerTest, FoldersComeFromTheProcess) {
    EXPECT_EQ(FileManager::documentsDirectory(), process.home() / "Documents");
    EXPECT_TRUE(FileManager::isDirectory(FileManager::documentsDirectory()));
    EXPECT_EQ(FileManager::cachesDirectory(), process.home() / "Library/Caches");
}

TEST_F(FileManagerTest, WritesReadsListsSizesAndRemoves) {
    auto doc = FileManager::documentsDirectory() / "doc";
    ASSERT_TRUE(FileManager::createDirectory(doc / "adImage"));
    EXPECT_TRUE(FileManager::createDirectory(doc / "adImage"));  // already there is fine
    ASSERT_TRUE(FileManager::writeAtomically(doc / "adImage/a.png", "12345"));
    ASSERT_TRUE(FileManager::writeAtomically(doc / "b.jpg", std::string(10, '\0'), 0600));
    ASSERT_TRUE(FileManager::writeAtomically(doc / "b.jpg", "xyz", 0600));  // replaces
    EXPECT_EQ(FileManager::readFile(doc / "b.jpg"), "xyz");
    EXPECT_EQ(FileManager::contentsOfDirectory(doc), (std::vector<std::string>{"adImage", "b.jpg"}));
    EXPECT_EQ(FileManager::fileSize(doc / "adImage/a.png"), 5u);
    EXPECT_EQ(FileManager::totalSize(doc), 8u);
    EXPECT_FALSE(FileManager::fileSize(doc / "missing"));
    auto when = FileManager::modificationDate(doc / "b.jpg");
    ASSERT_TRUE(when);
    EXPECT_NEAR(*when, static_cast<double>(::time(nullptr)), 60);
    EXPECT_TRUE(FileManager::fileExists(doc / "b.jpg"));
    EXPECT_FALSE(FileManager::isDirectory(doc / "b.jpg"));
    EXPECT_FALSE(FileManager::readFile(doc));  // a folder is not a file
    EXPECT_TRUE(FileManager::removeItem(doc));
    EXPECT_FALSE(FileManager::fileExists(doc));
    EXPECT_TRUE(FileManager::removeItem(doc));  // nothing there is success
    EXPECT_TRUE(FileManager::contentsOfDirectory(doc).empty());
}

TEST_F(FileManagerTest, AtomicWriteSetsModeOverAStaleTemporaryFile) {
    auto path = FileManager::documentsDirectory() / "Exception.plist";
    auto temp = FileManager::temporaryPathFor(path);
    ASSERT_TRUE(FileManager::writeAtomically(temp, "stale half record", 0666));
    ASSERT_TRUE(FileManager::writeAtomically(path, "whole", 0600));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(FileManager::fileExists(temp));
    EXPECT_EQ(FileManager::contentsOfDirectory(path.parent_path()), (std::vector<std::string>{"Exception.plist"}));
}

TEST_F(FileManagerTest, RefusesUnsafeNamesFromOutside) {
    auto folder = FileManager::documentsDirectory() / "doc";
    for (const std::string& bad : {std::string(""), std::string("."), std::string(".."), std::string("../x"),
                                   std::string("a/b"), std::string("/etc"), std::string("a\\b"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(FileManager::isSafeFileName(bad)) << bad;
        EXPECT_FALSE(FileManager::childPath(folder, bad)) << bad;
    }
    for (const char* good : {"a.png", "..png", "图片 1.jpg", "...", "a..b"}) {
        auto child = FileManager::childPath(folder, good);
        ASSERT_TRUE(child) << good;
        EXPECT_EQ(child->parent_path(), folder);
    }
}

}  // namespace
