/*
 * Exercises FileManager inside a TestProcess home: where the standard folders are, and atomic
 * writes through a hidden temporary that is renamed into place. It also covers removing
 * temporaries that old interrupted writes left, and reporting errors through std::error_code or
 * the log. The remaining tests check size-bounded reads, rotating aside copies and checking names
 * that come from outside. The FileSizeLimit and NoDescriptorsLeft helpers force a failure for the
 * length of a scope, so the folder's state can be checked afterwards. Temporaries named "." plus
 * the file name plus six characters plus ".tmp" are what these tests treat as a write's leftovers.
 */
#include "platform/foundation/FileManager.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/foundation/Log.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestProcess.h"

using platform::FileManager;

namespace {

class FileManagerTest : public ::testing::Test {
protected:
    testing_support::TestProcess process;
};

TEST_F(FileManagerTest, FoldersComeFromTheProcess) {
    // Documents and Library/Caches sit under the test process's home, and Documents already exists
    // as a directory.
    EXPECT_EQ(FileManager::documentsDirectory(), process.home() / "Documents");
    EXPECT_TRUE(FileManager::isDirectory(FileManager::documentsDirectory()));
    EXPECT_EQ(FileManager::cachesDirectory(), process.home() / "Library/Caches");
}

TEST_F(FileManagerTest, WritesReadsListsSizesAndRemoves) {
    auto doc = FileManager::documentsDirectory() / "doc";
    ASSERT_TRUE(FileManager::createDirectory(doc / "adImage"));
    // Creating a directory that already exists still reports success.
    EXPECT_TRUE(FileManager::createDirectory(doc / "adImage"));  // already there is fine
    ASSERT_TRUE(FileManager::writeAtomically(doc / "adImage/a.png", "12345"));
    ASSERT_TRUE(FileManager::writeAtomically(doc / "b.jpg", std::string(10, '\0'), 0600));
    // The shorter write fully replaces the 10-byte file rather than overwriting its start, as the
    // read of "xyz" confirms.
    ASSERT_TRUE(FileManager::writeAtomically(doc / "b.jpg", "xyz", 0600));  // replaces
    EXPECT_EQ(FileManager::readFile(doc / "b.jpg"), "xyz");
    // The listing gives bare names in sorted order and does not descend into adImage.
    EXPECT_EQ(FileManager::contentsOfDirectory(doc), (std::vector<std::string>{"adImage", "b.jpg"}));
    EXPECT_EQ(FileManager::fileSize(doc / "adImage/a.png"), 5u);
    // The total includes files in subfolders: 5 bytes of a.png plus 3 of b.jpg make 8.
    EXPECT_EQ(FileManager::totalSize(doc), 8u);
    EXPECT_FALSE(FileManager::fileSize(doc / "missing"));
    auto when = FileManager::modificationDate(doc / "b.jpg");
    ASSERT_TRUE(when);
    // The modification time is in seconds since the epoch, checked against time() to within a
    // minute.
    EXPECT_NEAR(*when, static_cast<double>(::time(nullptr)), 60);
    EXPECT_TRUE(FileManager::fileExists(doc / "b.jpg"));
    EXPECT_FALSE(FileManager::isDirectory(doc / "b.jpg"));
    EXPECT_FALSE(FileManager::readFile(doc));  // a folder is not a file
    EXPECT_TRUE(FileManager::removeItem(doc));
    EXPECT_FALSE(FileManager::fileExists(doc));
    // Removing something that is not there counts as success, so the cleanup can be repeated.
    EXPECT_TRUE(FileManager::removeItem(doc));  // nothing there is success
    EXPECT_TRUE(FileManager::contentsOfDirectory(doc).empty());
}

// A file as a write cut short two hours ago left it.
void writeOld(const FileManager::Path& path, const std::string& bytes) {
    // The modification time is set two hours back, so the file counts as old. The next test uses
    // this, while TwoWritersOfOneFileBothLand leaves its temporary fresh and sees it kept.
    ASSERT_TRUE(FileManager::writeAtomically(path, bytes, 0666));
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));
}

TEST_F(FileManagerTest, AtomicWriteSetsModeAndClearsWhatAWriteCutShortLeft) {
    auto path = FileManager::documentsDirectory() / "Exception.plist";
    // Writing Exception.plist removes this old temporary of that same file, while the hidden file
    // with another suffix stays.
    writeOld(path.parent_path() / ".Exception.plist.a1B2c3.tmp", "stale half record");
    // Not a temporary file of this one: left alone.
    ASSERT_TRUE(FileManager::writeAtomically(path.parent_path() / ".Exception.plist.notes", "mine"));
    ASSERT_TRUE(FileManager::writeAtomically(path, "whole", 0600));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // Only the permission bits are compared, so the file-type bits do not affect the check.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(FileManager::contentsOfDirectory(path.parent_path()),
              (std::vector<std::string>{".Exception.plist.notes", "Exception.plist"}));
}

// Two processes write one file (two runs on one home): a write that lands leaves the other's
// temporary, still being written, for its own rename, which lands after it.
TEST_F(FileManagerTest, TwoWritersOfOneFileBothLand) {
    const auto folder = FileManager::documentsDirectory();
    const auto path = folder / "sandbox-state.json";
    const auto theirs = folder / ".sandbox-state.json.Q7x2Lk.tmp";
    // The other writer's temporary is created fresh and stays open across our write, like a write
    // still in progress.
    const int fd = ::open(theirs.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "their", 5), 5);
    // Our write replaces the file while the other temporary is still open and recent, and leaves
    // that temporary alone.
    ASSERT_TRUE(FileManager::writeAtomically(path, "mine"));
    EXPECT_EQ(FileManager::readFile(path), "mine");
    ASSERT_EQ(::write(fd, "s", 1), 1);
    ASSERT_EQ(::fsync(fd), 0);
    ::close(fd);
    // The other writer's rename lands last, so its text wins and no temporary is left in the
    // folder.
    EXPECT_EQ(::rename(theirs.c_str(), path.c_str()), 0) << std::strerror(errno);
    EXPECT_EQ(FileManager::readFile(path), "theirs");
    EXPECT_EQ(FileManager::contentsOfDirectory(folder), std::vector<std::string>{"sandbox-state.json"});
}

// A file's temporary has a name as long as the system allows, however long the file's own is
// (pictures are named from their addresses): one of 255 bytes is written, and a leftover of its
// writes is recognised.
TEST_F(FileManagerTest, NamesUpToTheLongestAreWritten) {
    const auto folder = FileManager::documentsDirectory();
    std::string chinese;
    // Each 图 is three bytes in UTF-8, so 84 of them make 252 bytes, and "c" + chinese + "ab" makes
    // 255.
    for (int i = 0; i < 84; ++i) chinese += "图";  // 252 bytes
    const std::string names[] = {std::string(250, 'a'), std::string(255, 'b'), chinese, "c" + chinese + "ab"};
    // The name cut to 243 bytes stands for the whole in its temporaries.
    writeOld(folder / ("." + std::string(243, 'b') + ".a1B2c3.tmp"), "stale");
    for (const auto& name : names) {
        SCOPED_TRACE(name.size());
        std::error_code error;
        // The error_code overload says why a write failed, and that reason is printed if the
        // assertion fails.
        ASSERT_TRUE(FileManager::writeAtomically(folder / name, name, 0644, error)) << error.message();
        EXPECT_EQ(FileManager::readFile(folder / name), name);
    }
    auto written = FileManager::contentsOfDirectory(folder);
    auto expected = std::vector<std::string>(std::begin(names), std::end(names));
    std::sort(expected.begin(), expected.end());
    // Only the four written names remain, so the old leftover is gone and no new temporary was
    // left behind.
    EXPECT_EQ(written, expected);
}

// What stops a write is told, the old file stays whole, and nothing is left beside it.
TEST_F(FileManagerTest, AFailedWriteSaysWhyAndKeepsTheOldFile) {
    const auto folder = FileManager::documentsDirectory();
    const auto path = folder / "pf_config.plist";
    ASSERT_TRUE(FileManager::writeAtomically(path, "old"));
    std::error_code error;
    {
        // Each fault lasts only until the end of its scope, so later writes run normally.
        testing_support::FileSizeLimit limit(4);
        EXPECT_FALSE(FileManager::writeAtomically(path, "longer than four", 0644, error));
    }
    EXPECT_EQ(error, std::errc::file_too_large);
    {
        testing_support::NoDescriptorsLeft none;
        EXPECT_FALSE(FileManager::writeAtomically(path, "new", 0644, error));
    }
    EXPECT_EQ(error, std::errc::too_many_files_open);
    // This path treats the regular file pf_config.plist as a folder, which fails with
    // not_a_directory.
    EXPECT_FALSE(FileManager::writeAtomically(folder / "pf_config.plist" / "x", "new", 0644, error));
    EXPECT_EQ(error, std::errc::not_a_directory) << error.message();
    // Callers that do not ask why find it in the log.
    std::vector<std::string> logged;
    // Without an error_code argument, the failure is logged once, naming the path and the system's
    // message. The sink is reset before the assertions run.
    platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    EXPECT_FALSE(FileManager::writeAtomically(folder / "pf_config.plist" / "x", "new"));
    platform::Log::setSink(nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("pf_config.plist/x"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(std::make_error_code(std::errc::not_a_directory).message()), std::string::npos)
        << logged[0];
    // None of the failed writes changed the old content or left a temporary beside it.
    EXPECT_EQ(FileManager::readFile(path), "old");
    EXPECT_EQ(FileManager::contentsOfDirectory(folder), std::vector<std::string>{"pf_config.plist"});
    ASSERT_TRUE(FileManager::writeAtomically(path, "new", 0644, error));
    // A successful write clears the error left by the earlier failure.
    EXPECT_FALSE(error);
}

TEST_F(FileManagerTest, ReadingSaysWhyNothingCameBack) {
    const auto folder = FileManager::documentsDirectory();
    ASSERT_TRUE(FileManager::writeAtomically(folder / "a.bin", "12345"));
    std::error_code error;
    // The third argument is the largest size accepted, so the 5-byte file passes at 5 and fails at
    // 4 with file_too_large.
    EXPECT_EQ(FileManager::readFile(folder / "a.bin", error, 5), "12345");
    EXPECT_FALSE(error);
    EXPECT_FALSE(FileManager::readFile(folder / "a.bin", error, 4));
    EXPECT_EQ(error, std::errc::file_too_large);
    EXPECT_FALSE(FileManager::readFile(folder / "missing", error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // Reading a directory fails with is_a_directory rather than returning its entries.
    EXPECT_FALSE(FileManager::readFile(folder, error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    {
        testing_support::NoDescriptorsLeft none;
        EXPECT_FALSE(FileManager::readFile(folder / "a.bin", error));
    }
    EXPECT_EQ(error, std::errc::too_many_files_open);
}

// Each file set aside takes the latest place; those before move back, a few are kept, and
// something other than a file in one of those places stops the move rather than being replaced.
TEST_F(FileManagerTest, MovingAsideKeepsTheCopiesBefore) {
    const auto path = FileManager::documentsDirectory() / "state.json";
    std::error_code error;
    // Each pass writes the file and then moves it aside. After four passes the file itself is
    // gone, and the aside places hold the newest three copies.
    for (const char* bytes : {"first", "second", "third", "fourth"}) {
        ASSERT_TRUE(FileManager::writeAtomically(path, bytes));
        ASSERT_TRUE(FileManager::moveAside(path, error)) << error.message();
    }
    EXPECT_FALSE(FileManager::fileExists(path));
    EXPECT_EQ(FileManager::readFile(FileManager::asidePath(path)), "fourth");
    EXPECT_EQ(FileManager::readFile(FileManager::asidePath(path, 1)), "third");
    EXPECT_EQ(FileManager::readFile(FileManager::asidePath(path, 2)), "second");
    // The folder holds three entries, so "first" was dropped rather than kept in a fourth place.
    EXPECT_EQ(FileManager::contentsOfDirectory(path.parent_path()).size(), 3u) << "the first is gone";

    ASSERT_TRUE(FileManager::removeItem(FileManager::asidePath(path, 1)));
    // A directory in the place where copy 1 would go stops the rotation: moveAside fails with an
    // error, and both the file and copy 0 stay as they were.
    ASSERT_TRUE(FileManager::createDirectory(FileManager::asidePath(path, 1) / "in the way"));
    ASSERT_TRUE(FileManager::writeAtomically(path, "fifth"));
    EXPECT_FALSE(FileManager::moveAside(path, error));
    EXPECT_TRUE(error);
    EXPECT_EQ(FileManager::readFile(path), "fifth");
    EXPECT_EQ(FileManager::readFile(FileManager::asidePath(path)), "fourth");
}

TEST_F(FileManagerTest, RefusesUnsafeNamesFromOutside) {
    auto folder = FileManager::documentsDirectory() / "doc";
    for (const std::string& bad : {std::string(""), std::string("."), std::string(".."), std::string("../x"),
                                   std::string("a/b"), std::string("/etc"), std::string("a\\b"), std::string("a\0b", 3)}) {
        // Empty names, "." and "..", names with a slash or backslash, and names with an embedded
        // NUL are all refused, and childPath returns nothing for them.
        EXPECT_FALSE(FileManager::isSafeFileName(bad)) << bad;
        EXPECT_FALSE(FileManager::childPath(folder, bad)) << bad;
    }
    // Dots are refused only when the whole name is "." or "..". Names that merely contain dots are
    // accepted and resolve directly inside folder.
    for (const char* good : {"a.png", "..png", "图片 1.jpg", "...", "a..b"}) {
        auto child = FileManager::childPath(folder, good);
        ASSERT_TRUE(child) << good;
        EXPECT_EQ(child->parent_path(), folder);
    }
}

}  // namespace
