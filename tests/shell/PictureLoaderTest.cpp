/*
 * Tests the ICUtility picture loaders, which show a picture from a local cache path or else
 * download it, store it and apply it on the main loop. Loader swaps the process's HTTP client for
 * a scripted one, derives the cache path for the test URL, and records every callback in calls so
 * a test can check their order: begin before the request, then ask, set and end once the download
 * finishes. finishDownloads must run before any check of a download's result, because the download
 * happens on workers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"
#include "util/ICUtility.h"
#include "util/ImageCache.h"

using testing_support::ScriptedHttpClient;

namespace {

constexpr const char* kUrl = "http://img.example/u/head.png";

// Encodes a one-colour image as PNG bytes in a string, the body form that the scripted client and
// writeAtomically take; the pixel checks read that colour back.
std::string pngOf(platform::Color color) {
    auto bytes = ICUtility::createImageWithColor(color).pngRepresentation();
    return std::string(bytes.begin(), bytes.end());
}

// Each callback factory captures this, so a Loader must outlive every load it starts.
struct Loader {
    testing_support::TestProcess app;
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
    std::string path;
    std::vector<std::string> calls;
    bool canBeSet = true;
    Loader() {
        app.process().set<platform::HttpClient>(http);
        // The optional path is dereferenced directly, so these tests rely on pathForUrl giving one
        // for this category and URL.
        path = *ImageCache::pathForUrl("userHead", kUrl);
    }
    ICUtility::SetDone setDone() {
        return [this](bool downloaded) { calls.push_back(downloaded ? "set:downloaded" : "set:cached"); };
    }
    ICUtility::Begin begin() {
        return [this] { calls.push_back("begin"); };
    }
    ICUtility::End end() {
        return [this](bool ok) { calls.push_back(ok ? "end:ok" : "end:failed"); };
    }
    // ask answers with canBeSet as it stands when called, so a test can flip the answer between
    // two loads.
    ICUtility::CanBeSet ask() {
        return [this] {
            calls.push_back("ask");
            return canBeSet;
        };
    }
    // Drains the workers first so the download finishes, then runs the main-loop tasks they
    // posted, where the set and end callbacks are recorded.
    void finishDownloads() {
        app.loop().drainWorkers();
        app.loop().runPending();
    }
};

// Only the top-left pixel is read; pictures made by pngOf have one colour throughout.
platform::Bitmap::Pixel pixelOf(const platform::Image& image) { return image.bitmap()->pixel(0, 0); }

}  // namespace

TEST(PictureLoader, ACachedPictureIsAppliedAtOnceWithoutADownload) {
    Loader t;
    // Seeding the cache file makes the load take the cached branch at once: set:cached is recorded
    // before the call returns, with no begin, no end and no request.
    platform::FileManager::writeAtomically(t.path, pngOf(platform::Color::rgba(0, 0, 1, 1)));
    auto view = std::make_shared<platform::ImageView>();
    ICUtility::imageAsynDownloadImageView(view, t.path, std::string(kUrl), t.ask(), t.setDone(), t.begin(), t.end());
    EXPECT_EQ(t.calls, std::vector<std::string>{"set:cached"});
    ASSERT_FALSE(view->image().isEmpty());
    // rgba(0, 0, 1, 1) in 0 to 1 components comes back as bytes {0, 0, 255, 255}.
    EXPECT_EQ(pixelOf(view->image()), (platform::Bitmap::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(t.http->count(), 0u);
}

TEST(PictureLoader, AMissDownloadsStoresAndAppliesOnTheMainLoop) {
    Loader t;
    bool indicatorDuringDownload = false;
    t.http->addResponder([&](const ScriptedHttpClient::Request&) -> std::optional<platform::HttpResult> {
        indicatorDuringDownload = platform::Application::sharedApplication()->isNetworkActivityIndicatorVisible();
        return ScriptedHttpClient::makeResult(200, "image/png", pngOf(platform::Color::rgba(1, 0, 0, 1)));
    });
    auto view = std::make_shared<platform::ImageView>();
    // This overload takes no ask callback, so calls never contain ask here.
    ICUtility::imageAsynDownloadImageView(view, t.path, std::string(kUrl), t.setDone(), t.begin(), t.end());
    // Only begin is recorded before the workers run, because the download is still in flight.
    EXPECT_EQ(t.calls, std::vector<std::string>{"begin"});
    t.finishDownloads();
    EXPECT_EQ(t.calls, (std::vector<std::string>{"begin", "set:downloaded", "end:ok"}));
    EXPECT_EQ(pixelOf(view->image()), (platform::Bitmap::Pixel{255, 0, 0, 255}));
    EXPECT_TRUE(platform::FileManager::fileExists(t.path));
    // Captured inside the responder, so it shows the network indicator was on while the request
    // ran; the next check shows it is off after end.
    EXPECT_TRUE(indicatorDuringDownload);
    EXPECT_FALSE(platform::Application::sharedApplication()->isNetworkActivityIndicatorVisible());
    // A picture may be larger than an API reply.
    EXPECT_EQ(t.http->last().request.maxBodyBytes, platform::HttpRequest::kMaxPictureBytes);
}

TEST(PictureLoader, ACanBeSetThatSaysNoKeepsThePictureOffButStillEnds) {
    Loader t;
    t.canBeSet = false;
    t.http->respondTo(kUrl, ScriptedHttpClient::makeResult(200, "image/png", pngOf(platform::Color::rgba(1, 0, 0, 1))));
    auto button = std::make_shared<platform::Button>();
    ICUtility::imageAsynDownloadUIbutton(button, t.path, std::string(kUrl), t.ask(), t.setDone(), t.begin(), t.end());
    t.finishDownloads();
    // ask comes after the download and before end; when it answers no, set is skipped but end:ok
    // still follows.
    EXPECT_EQ(t.calls, (std::vector<std::string>{"begin", "ask", "end:ok"}));
    EXPECT_TRUE(button->imageForState(platform::ControlStateNormal).isEmpty());

    t.calls.clear();
    t.canBeSet = true;
    ICUtility::imageAsynDownloadUIbutton(button, t.path, std::string(kUrl), t.ask(), t.setDone(), t.begin(), t.end());
    // No new response is scripted and the only call is set:cached, so the picture stored by the
    // first load serves the second without a download.
    EXPECT_EQ(t.calls, std::vector<std::string>{"set:cached"}) << "the download was stored all the same";
    EXPECT_FALSE(button->imageForState(platform::ControlStateNormal).isEmpty());
}

TEST(PictureLoader, AFailedDownloadEndsOnceAndLeavesTheViewAlone) {
    Loader t;
    // A 404 with an HTML body ends as end:failed, leaves the view's default picture in place and
    // writes nothing to the cache path.
    t.http->respondTo(kUrl, ScriptedHttpClient::makeResult(404, "text/html", "<html>no</html>"));
    auto view = std::make_shared<platform::ImageView>(platform::Image::named("ic_default_ava"));
    auto before = view->image();
    ICUtility::imageAsynDownloadImageView(view, t.path, std::string(kUrl), t.setDone(), t.begin(), t.end());
    t.finishDownloads();
    EXPECT_EQ(t.calls, (std::vector<std::string>{"begin", "end:failed"}));
    EXPECT_EQ(view->image(), before);
    EXPECT_FALSE(platform::FileManager::fileExists(t.path));
}

TEST(PictureLoader, NothingHappensWithoutAViewAPathOrAUrl) {
    Loader t;
    auto view = std::make_shared<platform::ImageView>();
    // Each call lacks one of view, path or URL; none records a callback or sends a request, even
    // after finishDownloads.
    ICUtility::imageAsynDownloadImageView(nullptr, t.path, std::string(kUrl), t.setDone(), t.begin(), t.end());
    ICUtility::imageAsynDownloadImageView(view, std::nullopt, std::string(kUrl), t.setDone(), t.begin(), t.end());
    ICUtility::imageAsynDownloadImageView(view, t.path, std::nullopt, t.setDone(), t.begin(), t.end());
    t.finishDownloads();
    EXPECT_TRUE(t.calls.empty());
    EXPECT_EQ(t.http->count(), 0u);
}

TEST(PictureLoader, AViewThatWentBeforeTheDownloadEndedIsLeftAlone) {
    Loader t;
    t.http->respondTo(kUrl, ScriptedHttpClient::makeResult(200, "image/png", pngOf(platform::Color::rgba(1, 0, 0, 1))));
    auto view = std::make_shared<platform::ImageView>();
    ICUtility::imageAsynDownloadImageView(view, t.path, std::string(kUrl), t.setDone(), t.begin(), t.end());
    // The only strong reference goes before the download ends; begin and end:ok are still
    // recorded, but no set.
    view.reset();
    t.finishDownloads();
    EXPECT_EQ(t.calls, (std::vector<std::string>{"begin", "end:ok"}));
}
