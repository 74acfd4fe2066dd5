/*
 * Downloads the pictures a WebDocument lists and hands each one back to the page, either decoded
 * or as null when it is refused or fails. load queues the permitted addresses, fetchMore keeps at
 * most kMaxFetches requests running, and each reply passes through arrived, which decodes it,
 * starts more requests and calls done_ once nothing is left waiting or running. A single
 * HttpAllowance caps both the downloaded bytes and the decoded bitmap memory across all pictures.
 * Reply callbacks hold the object weakly and check cancelled_, so cancelling or destroying it
 * stops later replies from reaching the page or done_.
 */
#include "platform/ui/WebPictures.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/foundation/AddressRule.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/graphics/Bitmap.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/WebDocument.h"

namespace platform {

std::shared_ptr<WebPictures> WebPictures::load(const std::shared_ptr<WebDocument>& page,
                                               std::function<double()> pageWidth, std::function<void()> done) {
    std::shared_ptr<WebPictures> pictures(new WebPictures);
    pictures->page_ = page;
    pictures->pageWidth_ = std::move(pageWidth);
    pictures->done_ = std::move(done);
    pictures->client_ = HttpClient::current();
    pictures->allowance_ = std::make_shared<HttpAllowance>(kMaxPictureMemory);
    auto addresses = page->pictureAddresses();
    // Addresses past kMaxPictures are dropped without any setPicture call.
    if (addresses.size() > kMaxPictures) addresses.resize(kMaxPictures);
    for (auto& address : addresses) {
        // Without an HTTP client, or for an address that is not permitted, the page is told at
        // once that there is no picture.
        if (pictures->client_ && AddressRule::isPermitted(address)) pictures->waiting_.push_back(std::move(address));
        else page->setPicture(address, nullptr);
    }
    pictures->fetchMore();
    // When no fetch started (there are no pictures, or all were refused), arrived will never run
    // to call done_, so the call is posted instead.
    if (pictures->fetching_ == 0) {
        // Delivered through the loop like every other outcome.
        std::weak_ptr<WebPictures> weak = pictures;
        mainLoop().post([weak] {
            if (auto self = weak.lock(); self && !self->cancelled_) self->done_();
        });
    }
    return pictures;
}

WebPictures::~WebPictures() { cancel(); }

void WebPictures::cancel() {
    cancelled_ = true;
    waiting_.clear();
    if (allowance_) allowance_->close();
}

void WebPictures::fetchMore() {
    while (!cancelled_ && fetching_ < kMaxFetches && !waiting_.empty()) {
        std::string address = std::move(waiting_.front());
        waiting_.pop_front();
        // Once the allowance is spent, the remaining addresses are left out without sending a
        // request.
        if (allowance_->left() == 0) {
            leaveOut(address);
            continue;
        }
        HttpRequest request = HttpRequest::get(address);
        request.maxBodyBytes = kMaxPictureBytes;
        request.allowance = allowance_;
        std::weak_ptr<WebPictures> weak = weak_from_this();
        // Incremented before start, so a reply delivered during start decrements a count that
        // already includes it.
        ++fetching_;
        bool started = client_->start(std::move(request), [weak, address](const HttpResult& result) {
            if (auto self = weak.lock(); self && !self->cancelled_) self->arrived(address, result);
        });
        // A request that fails to start is taken back off the count, and its picture is left out.
        if (!started) {
            --fetching_;
            leaveOut(address);
        }
    }
}

void WebPictures::leaveOut(const std::string& address) {
    if (auto page = page_.lock()) page->setPicture(address, nullptr);
}

void WebPictures::arrived(const std::string& address, const HttpResult& result) {
    --fetching_;
    auto page = page_.lock();
    // The page is gone, so the remaining work is cancelled and done_ is not called.
    if (!page) return cancel();  // the page was dropped
    const bool ok = result.answered() && result.statusIsSuccess();
    // A missing answer or a non-success status gives an empty Decoded, which hands the page a null
    // bitmap.
    Decoded picture = ok ? decode(result.body) : Decoded{};
    page->setPicture(address, picture.bitmap, picture.natural);
    fetchMore();
    finishIfDone();
}

void WebPictures::finishIfDone() {
    if (!cancelled_ && fetching_ == 0 && waiting_.empty()) done_();
}

// Decoded no wider than twice the page (the screen's pixels at most), and only while the budget
// can take the decoded picture too.
WebPictures::Decoded WebPictures::decode(const std::string& bytes) {
    if (bytes.empty()) return {};
    const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::vector<std::uint8_t> data(first, first + bytes.size());
    auto declared = Bitmap::declaredSize(data);
    if (!declared) return {};
    double pageWidth = pageWidth_ ? pageWidth_() : 0;
    // A page width under one point falls back to the screen width.
    if (pageWidth < 1) pageWidth = Device::current()->screenSize().width;
    // For example, a page 375 points wide gives a box 750 pixels wide, with the height capped at
    // kMaxPictureHeight.
    Bitmap::Size within{static_cast<int>(std::ceil(2 * pageWidth)), kMaxPictureHeight};
    Bitmap::Size shown = Bitmap::fitting(*declared, within);
    // Reserves 4 bytes per pixel of the scaled size; for example, a 750 by 500 picture takes
    // 1,500,000 bytes, and the picture is dropped when the allowance cannot cover that.
    if (!allowance_->take(std::size_t(shown.width) * std::size_t(shown.height) * 4)) return {};
    auto bitmap = Bitmap::decodeScaled(data, shown);
    if (!bitmap) return {};
    // natural is the declared size, not the scaled one, so the page lays the picture out at its
    // own dimensions.
    return {bitmap, {double(declared->width), double(declared->height)}};
}

}  // namespace platform
