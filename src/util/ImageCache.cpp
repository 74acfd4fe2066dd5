#include "util/ImageCache.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PictureCache.h"
#include "session/AppConfigManager.h"
#include "util/ICFileManager.h"
#include "util/ICUtility.h"

namespace {

// A stored picture is never larger than a download may be: anything larger at its name was put
// there by something else.
constexpr std::uint64_t kMaxCachedBytes = platform::HttpRequest::kMaxPictureBytes;

// The log belongs to the main thread; a worker's lines go there.
void log(platform::RunLoop& main, std::string line) {
    if (main.isMainThread()) platform::Log::line(line);
    else main.post([line = std::move(line)] { platform::Log::line(line); });
}

// Whether a read that failed with `error` says the file itself is wrong (a pipe, a device, a
// folder, a huge file, no access to it), rather than that nothing is there or that the process ran
// short of descriptors or memory.
bool fileIsAtFault(const std::error_code& error) {
    switch (error.value()) {
        case ENOENT:
        case ENOTDIR:
        case EMFILE:
        case ENFILE:
        case ENOMEM: return false;
        default: return true;
    }
}

// Why the file at a picture's name could not be read, for the log.
std::string reasonOf(const std::error_code& error) {
    switch (error.value()) {
        case EINVAL: return "not a regular file";
        case EISDIR: return "a folder";
        case EFBIG: return "larger than a picture download may be";
        default: return error.message();
    }
}

struct Loaded {
    platform::Image picture;
    bool downloaded = false;
};

platform::Image pictureFor(const std::string& bytes, const platform::ShownSize& shown) {
    return platform::Image::withData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), shown);
}

// The worker's part of loadPicture: the file, else the network.
Loaded readOrFetch(const std::string& path, const std::string& url, const platform::ShownSize& shown,
                   const std::shared_ptr<platform::HttpClient>& client, platform::RunLoop& main) {
    const auto decode = [&shown](const ImageCache::Bytes& bytes) { return pictureFor(bytes, shown); };
    if (auto picture = ImageCache::readPicture(path, decode, main)) return {std::move(*picture), false};
    auto bytes = ImageCache::fetch(path, url, client, main);
    return {bytes ? pictureFor(*bytes, shown) : platform::Image(), true};
}

// Decoded pictures are kept by file and by the pixels they are held at.
std::string pictureKey(const std::string& path, const platform::ShownSize& shown) {
    const auto pixels = shown.pixels();
    return path + (shown.fitsInside ? "#fit:" : "#cover:") + std::to_string(pixels.width) + "x" +
           std::to_string(pixels.height);
}

}  // namespace

std::optional<std::string> ImageCache::pathForUrl(std::string_view category, std::string_view url) {
    return AppConfigManager::filePathdocListImage(category, ICFileManager::lastPathComponent(url));
}

std::optional<ImageCache::Bytes> ImageCache::readCached(const std::optional<std::string>& path,
                                                        platform::RunLoop& main) {
    if (!path) return std::nullopt;
    std::error_code error;
    auto bytes = platform::FileManager::readFile(*path, error, kMaxCachedBytes);
    if (!bytes && fileIsAtFault(error)) setAside(*path, reasonOf(error), main);
    return bytes;
}

std::optional<platform::Image> ImageCache::readPicture(const std::optional<std::string>& path,
                                                       const std::function<platform::Image(const Bytes&)>& decode,
                                                       platform::RunLoop& main) {
    auto bytes = readCached(path, main);
    if (!bytes) return std::nullopt;
    auto picture = decode(*bytes);
    if (!picture.isEmpty()) return picture;
    setAside(*path, "no picture", main);
    return std::nullopt;
}

void ImageCache::setAside(const std::string& path, const std::string& why, platform::RunLoop& main) {
    std::error_code error;
    if (platform::FileManager::moveAside(path, error))
        log(main, "image cache: set aside " + path + " (" + why + "), to be fetched again");
    else log(main, "image cache: could not set aside " + path + " (" + why + "): " + error.message());
}

std::optional<ImageCache::Bytes> ImageCache::fetch(const std::optional<std::string>& path, const std::string& url,
                                                   const std::shared_ptr<platform::HttpClient>& client,
                                                   platform::RunLoop& main) {
    auto bytes = ICUtility::dataSynFromUrl(url, client, main);
    std::error_code error;
    if (bytes && path && ICFileManager::checkAndcreateFolderForFilePath(path) &&
        !platform::FileManager::writeAtomically(*path, *bytes, 0644, error))
        log(main, "image cache: could not store " + *path + ": " + error.message());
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

void ImageCache::loadPicture(const std::shared_ptr<platform::ImageView>& view, const std::string& path,
                             const std::string& url, PictureDone done) {
    const platform::ShownSize shown = view->shownSize();
    const std::string key = pictureKey(path, shown);
    if (auto decoded = platform::PictureCache::shared()->find(key)) {
        view->setPictureLoad(nullptr);
        done(*decoded, false);
        return;
    }
    auto ticket = std::make_shared<const int>(0);
    view->setPictureLoad(ticket);
    auto& loop = platform::mainLoop();
    loop.dispatchBackground([&loop, wanted = std::weak_ptr<const void>(ticket), key, path, url, shown,
                             client = platform::HttpClient::current(), done = std::move(done)]() mutable {
        Loaded loaded;
        // Nothing is read or decoded for a view that wants another picture by now.
        if (!wanted.expired()) loaded = readOrFetch(path, url, shown, client, loop);
        // What `done` holds (views, screens) is let go on the main thread, whatever happened.
        loop.post([wanted, key, loaded = std::move(loaded), done = std::move(done)] {
            if (!loaded.picture.isEmpty()) platform::PictureCache::shared()->insert(key, loaded.picture);
            if (!wanted.expired()) done(loaded.picture, loaded.downloaded);
        });
    });
}
