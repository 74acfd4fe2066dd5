#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Process.h"
#include "platform/ui/Image.h"

namespace platform {
class HttpClient;
class ImageView;
}  // namespace platform

// Downloaded pictures kept as files, one per picture, under Documents/doc/<category>/, named after
// the last path component of the picture's URL; a file that can be read is a hit, whatever its age.
// Only a whole 2xx answer is stored, atomically, so a file is either a real download or absent. A
// file at a picture's name that cannot be read (not a regular file, or larger than a download may
// be), or for pictures one that is no picture, is set aside for people to look at (logged) and the
// picture is fetched again.
class ImageCache {
public:
    using Bytes = std::string;
    using Done = std::function<void(std::optional<Bytes>)>;
    // The picture (empty when there is none) and whether it came from the network just now.
    using PictureDone = std::function<void(const platform::Image& picture, bool downloaded)>;

    // The cache file for `url` in `category`; none when the URL's last component is not a plain
    // file name (empty, ".", "..", or a separator), and then nothing is read or written.
    static std::optional<std::string> pathForUrl(std::string_view category, std::string_view url);

    // On the calling thread: the cached bytes, or a download that is stored and returned.
    static std::optional<Bytes> loadSync(std::string_view category, const std::string& url);
    // A hit calls `done` at once; a miss downloads on the worker queue and calls `done` on the
    // main loop, with none when the download failed.
    static void loadAsync(std::string_view category, const std::string& url, Done done);
    // Same, for a cache path that the caller built.
    static void loadAsyncToPath(const std::optional<std::string>& path, const std::string& url, Done done);

    // The picture at `path` for `view`, as phone image loaders show pictures in lists: decoded at
    // the size the view shows it and kept so (platform::PictureCache), off the main thread. From
    // the decoded pictures at once when it is there; else, on the worker queue, read from its file,
    // or downloaded from `url` and stored when the file is missing or set aside. `done` runs on the
    // main loop, at most once, and not at all when the view has asked for another picture since or
    // has gone, so that a reused cell never shows its old item's picture.
    static void loadPicture(const std::shared_ptr<platform::ImageView>& view, const std::string& path,
                            const std::string& url, PictureDone done);

    // Downloads `url` through `client` and, when bytes came back, stores them at `path`. Any thread:
    // `main` is the main loop, which the download's indicator and a failed write's log line go through.
    static std::optional<Bytes> fetch(const std::optional<std::string>& path, const std::string& url,
                                      const std::shared_ptr<platform::HttpClient>& client, platform::RunLoop& main);
    // The bytes of the file at `path`; none when there is none, and when it cannot be read, which
    // sets it aside. Any thread: `main` is the main loop, which the log line goes through.
    static std::optional<Bytes> readCached(const std::optional<std::string>& path,
                                           platform::RunLoop& main = platform::mainLoop());
    // The picture `decode` makes of the file at `path`, read as readCached reads; none when there is
    // no file, and when it cannot be read or holds no picture, which sets it aside. Any thread.
    static std::optional<platform::Image> readPicture(const std::optional<std::string>& path,
                                                      const std::function<platform::Image(const Bytes&)>& decode,
                                                      platform::RunLoop& main = platform::mainLoop());
    // Moves the file at `path` out of the way (FileManager::moveAside) and says so in the log, with
    // `why`; a move that fails is logged too. Any thread: the log line goes through `main`.
    static void setAside(const std::string& path, const std::string& why, platform::RunLoop& main);
};
