/*
 * Tests the image cache and the path and folder helpers it builds on. The cache keeps downloaded
 * pictures under Documents/doc/<category>/<name>, with the name taken from the URL's last path
 * component. A CacheApp replaces the process's HTTP client with a scripted one, so each download's
 * answer is set by the test and requests can be counted. A file is stored only after a 2xx answer
 * with a body, and a stored file is served later without asking again. Asynchronous loads download
 * on a worker and answer on the main loop, which the tests turn by hand; the last test uses a real
 * client and a loopback server.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/ui/Application.h"
#include "session/AppConfigManager.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"
#include "util/ICFileManager.h"
#include "util/ICUtility.h"
#include "util/ImageCache.h"

using testing_support::ScriptedHttpClient;
using testing_support::TestProcess;

namespace {

// Kept as a string, since the paths under test are compared as text.
std::string documents() { return platform::FileManager::documentsDirectory().string(); }

struct CacheApp {
    TestProcess app;
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    // Every download in the process goes through the scripted client, which answers only the URLs
    // given to answer.
    CacheApp() { app.process().set<platform::HttpClient>(http); }
    // Every answer is labelled image/png; only the status and body vary.
    void answer(const std::string& url, int status, std::string body) {
        http->respondTo(url, ScriptedHttpClient::makeResult(status, "image/png", std::move(body)));
    }
};

}  // namespace

TEST(ImageCachePath, BuildsDocumentsDocCategoryNameWithSingleSlashes) {
    TestProcess app;
    // Category and name are joined under Documents/doc with a single slash between parts.
    EXPECT_EQ(AppConfigManager::filePathdocListImage("userHead", "a.jpg"), documents() + "/doc/userHead/a.jpg");
    EXPECT_EQ(AppConfigManager::filePathdocImage("adImage", "b.png"), documents() + "/doc/adImage/b.png");
    // Without a name, the Documents folder itself is returned.
    EXPECT_EQ(AppConfigManager::filePathForDocument(std::nullopt), documents());
    EXPECT_EQ(AppConfigManager::filePathForDocument("pf_config.plist"), documents() + "/pf_config.plist");
}

TEST(ImageCachePath, FileNameFromAUrlFollowsThePathRule) {
    TestProcess app;
    struct Case {
        const char* url;
        std::optional<std::string> name;  // the file under doc/serverHead, or none when refused
    };
    // The name is the last non-empty path component: a query stays part of it and a trailing slash
    // is ignored. An empty URL, a bare slash, . and .., and a component holding backslashes are
    // refused.
    const Case cases[] = {
        {"http://img.example/u/7/head.jpg", "head.jpg"},
        {"http://img.example/u/7/head.jpg?v=2", "head.jpg?v=2"},
        {"http://img.example/u/7/head.jpg/", "head.jpg"},
        {"head.jpg", "head.jpg"},
        {"", std::nullopt},
        {"http://img.example/u/.", std::nullopt},
        {"http://img.example/u/..", std::nullopt},
        {"http://img.example/u/..\\..\\x", std::nullopt},
        {"/", std::nullopt},
    };
    for (const auto& c : cases) {
        auto path = ImageCache::pathForUrl("serverHead", c.url);
        if (!c.name) {
            EXPECT_FALSE(path) << c.url << " gave " << path.value_or("");
            continue;
        }
        ASSERT_TRUE(path) << c.url;
        EXPECT_EQ(*path, documents() + "/doc/serverHead/" + *c.name) << c.url;
        // Each accepted file lies directly in the category folder, never deeper or above it.
        EXPECT_EQ(std::filesystem::path(*path).parent_path(), std::filesystem::path(documents()) / "doc" / "serverHead");
    }
    EXPECT_FALSE(AppConfigManager::filePathdocListImage("..", "a.jpg"));
    // A category of .. or a name holding a slash is refused, and no path is built.
    EXPECT_FALSE(AppConfigManager::filePathdocListImage("userHead", "a/b.jpg"));
}

TEST(ImageCache, DownloadIsStoredOnlyAfterA2xxAnswerWithABody) {
    struct Case {
        int status;
        std::string body;
        bool stored;
    };
    // Only a 200 with a body is stored; 204, an empty 200, 304, 404 and 500 store nothing and load
    // nothing.
    const Case cases[] = {
        {200, "PNGDATA", true},
        {204, "", false},
        {200, "", false},
        {304, "old", false},
        {404, "<html>not found</html>", false},
        {500, "oops", false},
    };
    // A fresh app per case, so no file left by an earlier case can answer from the cache.
    for (const auto& c : cases) {
        CacheApp t;
        const std::string url = "http://img.example/p/item.png";
        t.answer(url, c.status, c.body);
        auto bytes = ImageCache::loadSync("serverHead", url);
        auto path = *ImageCache::pathForUrl("serverHead", url);
        EXPECT_EQ(bytes.has_value(), c.stored) << c.status;
        EXPECT_EQ(platform::FileManager::fileExists(path), c.stored) << c.status;
        if (c.stored) {
            EXPECT_EQ(platform::FileManager::readFile(path), c.body);
        }
    }
}

TEST(ImageCache, TransportFailureAndUnfetchableUrlsWriteNothing) {
    CacheApp t;
    // No responder stands for being offline: the load fails, and its one request is counted.
    EXPECT_FALSE(ImageCache::loadSync("serverHead", "http://img.example/p/none.png"));  // no responder: offline
    // Non-http schemes, a URL without a host or scheme, and an empty string are refused before any
    // request.
    for (const char* url : {"file:///etc/passwd", "ftp://img.example/a.png", "not a url/a.png", "http:///a.png", ""})
        EXPECT_FALSE(ICUtility::dataSynFromUrl(url)) << url;
    EXPECT_EQ(t.http->count(), 1u);  // only the http address was asked for
    // Not even the doc folder was created.
    EXPECT_FALSE(platform::FileManager::fileExists(documents() + "/doc"));
}

TEST(ImageCache, AHitIsReadFromTheFileWithoutASecondDownload) {
    CacheApp t;
    const std::string url = "https://img.example/p/item.png";
    t.answer(url, 200, "first");
    EXPECT_EQ(ImageCache::loadSync("serverHead", url), "first");
    // The new answer would give different bytes, so getting the first bytes again proves the file
    // was used.
    t.http->clearResponders();
    t.answer(url, 200, "second");
    EXPECT_EQ(ImageCache::loadSync("serverHead", url), "first");
    EXPECT_EQ(t.http->count(), 1u);
}

TEST(ImageCache, AsyncMissDownloadsOnTheWorkerAndAnswersOnTheMainLoop) {
    CacheApp t;
    const std::string url = "http://img.example/u/head.jpg";
    t.answer(url, 200, "JPEG");
    std::vector<std::optional<std::string>> answers;
    // A miss only queues a job on the worker; the callback has not run when loadAsync returns.
    ImageCache::loadAsync("userHead", url, [&](std::optional<std::string> bytes) { answers.push_back(bytes); });
    EXPECT_TRUE(answers.empty());
    // drainWorkers runs the queued jobs and returns how many ran.
    EXPECT_EQ(t.app.loop().drainWorkers(), 1u);
    EXPECT_TRUE(answers.empty()) << "the answer must wait for the main loop";
    t.app.loop().runPending();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], "JPEG");

    // Now a hit: answered at once, nothing queued.
    ImageCache::loadAsync("userHead", url, [&](std::optional<std::string> bytes) { answers.push_back(bytes); });
    // A hit calls back before loadAsync returns and queues no worker job.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], "JPEG");
    EXPECT_EQ(t.app.loop().drainWorkers(), 0u);
}

TEST(ImageCache, AsyncFailureAnswersNoneAndStoresNothing) {
    CacheApp t;
    const std::string url = "http://img.example/u/head.jpg";
    t.answer(url, 404, "missing");
    // The outer optional tells a callback that never ran apart from one that ran with no bytes.
    std::optional<std::optional<std::string>> answer;
    ImageCache::loadAsync("userHead", url, [&](std::optional<std::string> bytes) { answer = bytes; });
    t.app.loop().drainWorkers();
    t.app.loop().runPending();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(*answer);
    // The 404 body was not stored.
    EXPECT_FALSE(platform::FileManager::fileExists(*ImageCache::pathForUrl("userHead", url)));
}

TEST(ICFileManager, ParentFolderRule) {
    struct Case {
        const char* path;
        std::optional<std::string> parent;
    };
    // A trailing slash is dropped before the last component is cut off, and a path with no slash
    // comes back as it is; a one-character last component or a single leading slash gives none.
    const Case cases[] = {
        {"/var/a/b.jpg", "/var/a/"},
        {"/a/b", std::nullopt},        // a one-character last component
        {"/file", std::nullopt},       // only a leading "/"
        {"name", "name"},              // no "/" at all
        {"a", "a"},
        {"", ""},
        {"/var/a/dir/", "/var/a/"},
    };
    for (const auto& c : cases) EXPECT_EQ(ICFileManager::getParentFolder(c.path), c.parent) << c.path;
}

TEST(ICFileManager, CheckAndCreateFolderMakesTheMissingFolders) {
    TestProcess app;
    auto path = *AppConfigManager::filePathdocListImage("userHead", "a.jpg");
    // Creates only the folders; the file itself is not made.
    EXPECT_TRUE(ICFileManager::checkAndcreateFolderForFilePath(path));
    EXPECT_TRUE(platform::FileManager::isDirectory(documents() + "/doc/userHead"));
    EXPECT_FALSE(platform::FileManager::fileExists(path));

    // A path ending in a slash names a folder, so that folder itself is created.
    EXPECT_TRUE(ICFileManager::checkAndcreateFolderForFilePath(documents() + "/x/y/"));
    EXPECT_TRUE(platform::FileManager::isDirectory(documents() + "/x/y"));

    EXPECT_FALSE(ICFileManager::checkAndcreateFolderForFilePath(std::nullopt));
    EXPECT_FALSE(ICFileManager::checkAndcreateFolderForFilePath(std::string()));
    // No path, an empty path, or a file straight under the root all fail; by the rule above, the
    // root file has no parent folder.
    EXPECT_FALSE(ICFileManager::checkAndcreateFolderForFilePath(std::string("/rootfile")));
}

// With the hosts' real worker thread and HTTP client: the worker downloads and reports through
// the main loop it was handed (the process's single instances are the main thread's alone).
TEST(ImageCache, ADownloadOnARealWorkerReportsThroughTheMainLoop) {
    testing_support::LoopbackServer server;
    testing_support::LoopbackServer::Reply picture;
    picture.contentType = "image/png";
    picture.body = "\x89PNG-bytes";
    server.reply("/a.png", picture);
    auto home = TestProcess::makeTempHome();
    {
        // A process with the system clock and the real curl client in place of the scripted one.
        platform::Process process({std::make_shared<platform::SystemClock>(), home});
        process.set<platform::HttpClient>(std::make_shared<platform::CurlHttpClient>());
        std::optional<std::string> got;
        bool done = false;
        ImageCache::loadAsync("adImage", server.url("/a.png"), [&](std::optional<std::string> bytes) {
            got = std::move(bytes);
            done = true;
        });
        // Turns the real main loop until the callback has run, for at most 20 seconds.
        ASSERT_TRUE(process.runLoop().runUntil([&] { return done; }, 20));
        EXPECT_EQ(got, picture.body);
        // The picture was stored as well as returned.
        EXPECT_TRUE(ImageCache::readCached(ImageCache::pathForUrl("adImage", server.url("/a.png"))));
        // Runs the tasks still queued, so the network activity indicator is turned off before it
        // is checked.
        process.runLoop().runPending();
        EXPECT_FALSE(platform::Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    }
    // The home is removed only after the process that used it is gone.
    std::filesystem::remove_all(home);
}
