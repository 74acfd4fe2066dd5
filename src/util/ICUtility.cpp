/*
 * Implements ICUtility's network and picture helpers, plus small identifier, validation, date and
 * colour utilities. Every download goes through the three-argument dataSynFromUrl, which vets the
 * URL, sends a size-capped GET and wraps the blocking send in networkIndicatorBlock, so the
 * indicator is switched on the main loop. The image-view and button loaders differ only in the
 * apply callback they hand to loadPicture. loadPicture tries the cache file first and otherwise
 * leaves the work to ImageCache::loadAsyncToPath, whose completion applies the picture and reports
 * through setDone and end. Targets are held weakly, so a view that is gone before the download
 * ends is neither set nor reported to setDone.
 */
#include "util/ICUtility.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <random>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Process.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "util/ImageCache.h"
#include "util/WKRegularExpressions.h"

namespace {

// Only http and https are fetched: a URL from server text must not read local files.
bool isDownloadableUrl(std::string_view url) {
    // startsWith fills this with what follows a matched scheme, so the host check below sees the
    // text after "//".
    std::string_view rest;
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        rest = url.substr(scheme.size());
        return true;
    };
    // The https test runs only when http fails, and `rest` is written only on a match.
    if (!startsWith("http://") && !startsWith("https://")) return false;
    if (rest.empty() || rest.front() == '/') return false;
    // A space, control character or DEL anywhere in the URL rejects it, while bytes from 0x80 up
    // (UTF-8) pass.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// RegexPattern::matches requires the pattern to cover the whole text, not only part of it; a bad
// pattern sets status, which gives false.
bool matchesWhole(const char* pattern, const std::optional<std::string>& text) {
    if (!text) return false;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    bool matched = icu::RegexPattern::matches(icu::UnicodeString::fromUTF8(pattern),
                                              icu::UnicodeString::fromUTF8(*text), parseError, status);
    return U_SUCCESS(status) && matched;
}

// The indicator belongs to the main thread; downloads on the worker switch it from there. Not
// counted: when two downloads overlap, the first to finish switches it off.
void setNetworkIndicator(bool visible, platform::RunLoop& loop) {
    // `visible` is captured by value because the lambda may run later on the main loop.
    auto apply = [visible] { platform::Application::sharedApplication()->setNetworkActivityIndicatorVisible(visible); };
    if (loop.isMainThread()) apply();
    else loop.post(apply);
}

platform::Image imageFromBytes(const std::string& bytes) {
    return platform::Image::withData(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// The loaders' common road; `apply` puts the picture on its view and says whether the view was
// still there to take it.
void loadPicture(std::function<bool(const platform::Image&)> apply, const std::optional<std::string>& path,
                 const std::string& url, ICUtility::CanBeSet canBeSet, ICUtility::SetDone setDone,
                 ICUtility::Begin begin, ICUtility::End end) {
    // A file that holds no picture is set aside and downloaded again below.
    if (auto picture = ImageCache::readPicture(path, imageFromBytes)) {
        // setDone(false) marks a cache hit, and it is skipped when the target is already gone.
        if (apply(*picture) && setDone) setDone(false);
        return;
    }
    // begin runs only on a miss, before the download is queued.
    if (begin) begin();
    // The completion holds `apply`, which keeps the target only weakly, so a pending download does
    // not keep the view alive.
    ImageCache::loadAsyncToPath(path, url, [apply, canBeSet, setDone, end](std::optional<std::string> bytes) {
        // The picture is applied only when bytes came, canBeSet (if one is given) still agrees and
        // the target is alive. end runs in every case and says whether bytes came.
        if (bytes && (!canBeSet || canBeSet()) && apply(imageFromBytes(*bytes)) && setDone) setDone(true);
        if (end) end(bytes.has_value());
    });
}

}  // namespace

std::optional<ICUtility::Bytes> ICUtility::dataSynFromUrl(const std::string& url) {
    return dataSynFromUrl(url, platform::HttpClient::current());
}

std::optional<ICUtility::Bytes> ICUtility::dataSynFromUrl(const std::string& url,
                                                         const std::shared_ptr<platform::HttpClient>& client) {
    return dataSynFromUrl(url, client, platform::mainLoop());
}

std::optional<ICUtility::Bytes> ICUtility::dataSynFromUrl(const std::string& url,
                                                          const std::shared_ptr<platform::HttpClient>& client,
                                                          platform::RunLoop& main) {
    // A missing client or a refused URL returns none without touching the indicator.
    if (!client || !isDownloadableUrl(url)) return std::nullopt;
    std::optional<Bytes> bytes;
    networkIndicatorBlock(
        [&] {
            platform::HttpRequest request = platform::HttpRequest::get(url);
            // Caps the body so that an oversized answer cannot become a cached picture.
            request.maxBodyBytes = platform::HttpRequest::kMaxPictureBytes;
            platform::HttpResult result = client->send(std::move(request));
            // An empty answer is no picture either: stored, it would be a hit for ever.
            if (result.answered() && result.statusIsSuccess() && !result.body.empty()) bytes = std::move(result.body);
        },
        main);
    // The block runs `work` synchronously, so `bytes`, captured by reference, is already set here.
    return bytes;
}

void ICUtility::networkIndicatorBlock(const std::function<void()>& work) {
    networkIndicatorBlock(work, platform::mainLoop());
}

void ICUtility::networkIndicatorBlock(const std::function<void()>& work, platform::RunLoop& main) {
    // The indicator goes on before and off after the work, on this thread or posted to `main`.
    setNetworkIndicator(true, main);
    work();
    setNetworkIndicator(false, main);
}

void ICUtility::imageAsynDownloadImageView(const std::shared_ptr<platform::ImageView>& imageView,
                                           const std::optional<std::string>& imagePath,
                                           const std::optional<std::string>& imageUrl, SetDone imageSetDone,
                                           Begin beginDownload, End endDownload) {
    imageAsynDownloadImageView(imageView, imagePath, imageUrl, nullptr, std::move(imageSetDone),
                               std::move(beginDownload), std::move(endDownload));
}

void ICUtility::imageAsynDownloadImageView(const std::shared_ptr<platform::ImageView>& imageView,
                                           const std::optional<std::string>& imagePath,
                                           const std::optional<std::string>& imageUrl, CanBeSet imageCanbeSet,
                                           SetDone imageSetDone, Begin beginDownload, End endDownload) {
    // If the view, the path or the URL is missing, no callback is called.
    if (!imageView || !imagePath || !imageUrl) return;
    std::weak_ptr<platform::ImageView> weak = imageView;
    auto apply = [weak](const platform::Image& image) {
        auto view = weak.lock();
        if (view) view->setImage(image);
        // Reports whether the view still existed, so that loadPicture knows whether to call
        // setDone.
        return view != nullptr;
    };
    loadPicture(apply, imagePath, *imageUrl, std::move(imageCanbeSet), std::move(imageSetDone),
                std::move(beginDownload), std::move(endDownload));
}

void ICUtility::imageAsynDownloadUIbutton(const std::shared_ptr<platform::Button>& button,
                                          const std::optional<std::string>& imagePath,
                                          const std::optional<std::string>& imageUrl, SetDone imageSetDone,
                                          Begin beginDownload, End endDownload) {
    imageAsynDownloadUIbutton(button, imagePath, imageUrl, nullptr, std::move(imageSetDone), std::move(beginDownload),
                              std::move(endDownload));
}

void ICUtility::imageAsynDownloadUIbutton(const std::shared_ptr<platform::Button>& button,
                                          const std::optional<std::string>& imagePath,
                                          const std::optional<std::string>& imageUrl, CanBeSet imageCanbeSet,
                                          SetDone imageSetDone, Begin beginDownload, End endDownload) {
    if (!button || !imagePath || !imageUrl) return;
    std::weak_ptr<platform::Button> weak = button;
    auto apply = [weak](const platform::Image& image) {
        auto target = weak.lock();
        // Only the normal control state gets the picture.
        if (target) target->setImage(image, platform::ControlStateNormal);
        return target != nullptr;
    };
    loadPicture(apply, imagePath, *imageUrl, std::move(imageCanbeSet), std::move(imageSetDone),
                std::move(beginDownload), std::move(endDownload));
}

std::string ICUtility::genUDID() {
    std::random_device device;
    // The seed joins two random_device values, with the first shifted up by 32 bits.
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::uint64_t high = generator(), low = generator();
    // Forces the first hex digit of the third group to 4, so that group always reads "4xxx".
    high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;  // version 4
    // Sets the top two bits of `low` to 10, so the fourth group starts with 8, 9, A or B.
    low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;    // RFC 4122 variant
    // 32 hex digits, 4 hyphens and the terminating NUL.
    char text[37];
    // Uppercase groups of 8-4-4-4-12 digits, the last one taken from the low 48 bits of `low`.
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(high >> 32),
                  static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                  static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}

bool ICUtility::isConnectionAvailable() {
    auto monitor = platform::Reachability::reachabilityForInternetConnection();
    // A monitor that cannot be created counts as no connection.
    return monitor && monitor->currentReachabilityStatus() != platform::NetworkStatus::NotReachable;
}

bool ICUtility::isValidateEmail(const std::optional<std::string>& text) {
    // The same pattern as the form validators'.
    return WKRegularExpressions::validateEmail(text);
}

bool ICUtility::isValidatePassword(const std::optional<std::string>& text) {
    // One or more letters a-z, A-Z or digits, and nothing else: "abc1" passes, while "ab c" and ""
    // fail (ICU's \d also takes non-ASCII decimal digits).
    return matchesWhole(R"([\da-zA-Z]+)", text);
}

std::string ICUtility::genNumDate(std::string_view text) {
    auto date = platform::DateFormatter::parse(text, "yyyy-MM-dd HH:mm:ss");
    // The same fields are written again without separators; text that does not parse gives "0".
    return date ? platform::DateFormatter::format(*date, "yyyyMMddHHmmss") : "0";
}

platform::Image ICUtility::createImageWithColor(platform::Color color) {
    auto bitmap = platform::Bitmap::create(1, 1);
    // A bitmap that cannot be made gives an empty picture.
    if (!bitmap) return {};
    bitmap->fill(color.r, color.g, color.b, color.a);
    return platform::Image::withBitmap(bitmap, 1.0);
}
