#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

namespace platform {
class Button;
class HttpClient;
class RunLoop;
class ImageView;
}  // namespace platform

// Network and picture helpers. dataSynFromUrl is the one road of every picture download.
class ICUtility {
public:
    using Bytes = std::string;
    using SetDone = std::function<void(bool downloaded)>;
    using Begin = std::function<void()>;
    using End = std::function<void(bool gotBytes)>;
    using CanBeSet = std::function<bool()>;

    // Downloads `url` on the calling thread (it blocks). None unless the URL is an http or https
    // address and the answer is a 2xx with a body: an error page is never taken for a picture.
    static std::optional<Bytes> dataSynFromUrl(const std::string& url);
    static std::optional<Bytes> dataSynFromUrl(const std::string& url, const std::shared_ptr<platform::HttpClient>& client);
    // The same on a worker, which switches the indicator through the main loop it was handed.
    static std::optional<Bytes> dataSynFromUrl(const std::string& url,
                                               const std::shared_ptr<platform::HttpClient>& client,
                                               platform::RunLoop& main);
    // Shows the status bar's network activity indicator around `work`; `main` is the main loop,
    // where the indicator is switched (taken from the process on the main thread).
    static void networkIndicatorBlock(const std::function<void()>& work);
    static void networkIndicatorBlock(const std::function<void()>& work, platform::RunLoop& main);

    // Pictures for an image view or a button's normal state, through the cache file at `path`: a
    // hit is applied at once (setDone(false)); a miss calls begin, downloads on the worker queue,
    // stores, and on the main loop applies the picture (setDone(true), only when canBeSet agrees)
    // and calls end(true); a failed download calls end(false). Nothing happens unless the view,
    // the path and the URL are all given.
    static void imageAsynDownloadImageView(const std::shared_ptr<platform::ImageView>& imageView,
                                           const std::optional<std::string>& imagePath,
                                           const std::optional<std::string>& imageUrl, SetDone imageSetDone,
                                           Begin beginDownload, End endDownload);
    static void imageAsynDownloadImageView(const std::shared_ptr<platform::ImageView>& imageView,
                                           const std::optional<std::string>& imagePath,
                                           const std::optional<std::string>& imageUrl, CanBeSet imageCanbeSet,
                                           SetDone imageSetDone, Begin beginDownload, End endDownload);
    static void imageAsynDownloadUIbutton(const std::shared_ptr<platform::Button>& button,
                                          const std::optional<std::string>& imagePath,
                                          const std::optional<std::string>& imageUrl, SetDone imageSetDone,
                                          Begin beginDownload, End endDownload);
    static void imageAsynDownloadUIbutton(const std::shared_ptr<platform::Button>& button,
                                          const std::optional<std::string>& imagePath,
                                          const std::optional<std::string>& imageUrl, CanBeSet imageCanbeSet,
                                          SetDone imageSetDone, Begin beginDownload, End endDownload);

    // A new random identifier text (the platform has no device-identifier helper).
    static std::string genUDID();
    // Whether the network monitor says a network is reachable.
    static bool isConnectionAvailable();
    static bool isValidateEmail(const std::optional<std::string>& text);
    static bool isValidatePassword(const std::optional<std::string>& text);
    // "yyyy-MM-dd HH:mm:ss" -> "yyyyMMddHHmmss" of the same wall-clock moment; "0" when it does not parse.
    static std::string genNumDate(std::string_view text);
    // A 1x1 picture of the colour at scale 1.
    static platform::Image createImageWithColor(platform::Color color);
};
