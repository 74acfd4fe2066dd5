#include "util/ImageCache.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"
#include "platform/net/HttpClient.h"
#include "session/AppConfigManager.h"
#include "util/ICFileManager.h"
#include "util/ICUtility.h"

std::optional<std::string> ImageCache::pathForUrl(std::string_view category, std::string_view url) {
    return AppConfigManager::filePathdocListImage(category, ICFileManager::lastPathComponent(url));
}

std::optional<ImageCache::Bytes> ImageCache::readCached(const std::optional<std::string>& path) {
    if (!path || !platform::FileManager::fileExists(*path)) return std::nullopt;
    return platform::FileManager::readFile(*path);
}

std::optional<ImageCache::Bytes> ImageCache::fetch(const std::optional<std::string>& path, const std::string& url,
                                                   const std::shared_ptr<platform::HttpClient>& client,
                                                   platform::RunLoop& main) {
    auto bytes = ICUtility::dataSynFromUrl(url, client, main);
    if (bytes && path && ICFileManager::checkAndcreateFolderForFilePath(path))
        platform::FileManager::writeAtomically(*path, *bytes);
    return bytes;
}

std::optional<ImageCache::Bytes> ImageCache::loadSync(std::string_view category, const std::string& url) {
    auto path = pathForUrl(category, url);
    if (auto cached = readCached(path)) return cached;
    return fetch(path, url, platform::HttpClient::current(), platform::mainLoop());
}

void ImageCache::loadAsync(std::string_view category, const std::string& url, Done done) {
    loadAsyncToPath(pathForUrl(category, url), url, std::move(done));
}

void ImageCache::loadAsyncToPath(const std::optional<std::string>& path, const std::string& url, Done done) {
    if (auto cached = readCached(path)) {
        done(std::move(cached));
        return;
    }
    auto& loop = platform::mainLoop();
    // The client is taken here, on the main thread; the worker only uses it.
    loop.dispatchBackground(
        [&loop, path, url, client = platform::HttpClient::current(), done = std::move(done)]() mutable {
            auto bytes = fetch(path, url, client, loop);
            loop.post([bytes = std::move(bytes), done = std::move(done)]() mutable { done(std::move(bytes)); });
        });
}
