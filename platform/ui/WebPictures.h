#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

class Bitmap;
class HttpAllowance;
class HttpClient;
struct HttpResult;
class WebDocument;

// The pictures of the page a web view shows, fetched through the Process's HttpClient under the
// address rule of pages: kMaxFetches at once, the rest waiting their turn, all under one budget of
// kMaxPictureMemory for what they take over the page's life: the bytes fetched, counted as they
// arrive, and the pictures decoded. Each is decoded no wider than twice the page. A picture that
// cannot be had, that is not a PNG or JPEG, that declares more than 4096 x 4096 pixels, that is
// longer than kMaxPictureBytes (refused from its announced length, or at its first byte past it),
// or that the budget can no longer take is left out as if it had failed; once the budget is spent,
// those still waiting are left out unfetched. Going (a new page, a stop, the web view gone) cancels
// what is still coming: those on their way end, those waiting are never asked for.
//
//   pictures_ = WebPictures::load(document, [this] { return width; }, [this] { finish(); });
class WebPictures : public std::enable_shared_from_this<WebPictures> {
public:
    static constexpr std::size_t kMaxPictureBytes = 8 * 1024 * 1024;
    static constexpr std::size_t kMaxPictures = 100;
    static constexpr std::size_t kMaxPictureMemory = 64 * 1024 * 1024;
    static constexpr int kMaxPictureHeight = 4096;
    static constexpr std::size_t kMaxFetches = 4;

    // Starts on the first kMaxPictures pictures of `page`. `pageWidth` is asked as each picture is
    // decoded; `done` is called once every picture has come or been left out, through the run loop,
    // and never after cancel().
    static std::shared_ptr<WebPictures> load(const std::shared_ptr<WebDocument>& page,
                                             std::function<double()> pageWidth, std::function<void()> done);
    ~WebPictures();
    WebPictures(const WebPictures&) = delete;
    WebPictures& operator=(const WebPictures&) = delete;

    void cancel();

private:
    struct Decoded {
        std::shared_ptr<const Bitmap> bitmap;
        Size natural;
    };
    WebPictures() = default;
    void fetchMore();
    void arrived(const std::string& address, const HttpResult& result);
    Decoded decode(const std::string& bytes);
    void leaveOut(const std::string& address);
    void finishIfDone();

    std::weak_ptr<WebDocument> page_;
    std::function<double()> pageWidth_;
    std::function<void()> done_;
    std::shared_ptr<HttpClient> client_;
    std::shared_ptr<HttpAllowance> allowance_;
    std::deque<std::string> waiting_;
    std::size_t fetching_ = 0;
    bool cancelled_ = false;
};

}  // namespace platform
