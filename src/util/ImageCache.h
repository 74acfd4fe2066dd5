#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class HttpClient;
class RunLoop;
}

// Downloaded pictures kept as files, one per picture, under Documents/doc/<category>/, named after
// the last path component of the picture's URL; a file that exists is a hit, whatever its age.
// Only a whole 2xx answer is stored, atomically, so a file is either a real download or absent.
class ImageCache {
public:
    using Bytes = std::string;
    using Done = std::function<void(std::optional<Bytes>)>;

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

    // Downloads `url` through `client` and, when bytes came back, stores them at `path`. Any thread:
    // `main` is the main loop, which the download's indicator goes through.
    static std::optional<Bytes> fetch(const std::optional<std::string>& path, const std::string& url,
                                      const std::shared_ptr<platform::HttpClient>& client, platform::RunLoop& main);
    static std::optional<Bytes> readCached(const std::optional<std::string>& path);
};
