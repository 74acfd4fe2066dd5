#include "platform/ui/WebView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/AddressRule.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"

namespace platform {
namespace {

bool isHttpAddress(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

// Pages, their scripts and pictures come under the app's address rule: https, plain http only from
// this machine.
bool mayLoad(const std::string& address) { return AddressRule::isPermitted(address); }

// Where a page may never go, whatever its web view's delegate would say: its own scripts, inline
// documents and this machine's files.
bool isForbiddenNavigation(const std::string& address) {
    const std::string scheme = AddressRule::schemeOf(address);
    return scheme == "file" || scheme == "javascript" || scheme == "data";
}

constexpr int kInsecureAddress = -1022;  // the phone's "requires a secure connection"
constexpr int kTooLarge = -1103;         // the phone's "data length exceeds maximum"

// The web views whose pages their scripts changed since the last frame.
struct ChangedPages {
    std::vector<std::weak_ptr<WebView>> views;
};

}  // namespace

std::shared_ptr<WebView> WebScrollView::webView() const { return std::dynamic_pointer_cast<WebView>(superview()); }

void WebScrollView::touchesEnded(const Touches& touches, const Event& event) {
    auto web = webView();
    if (web && !touches.empty() && web->tapAt(touches.front().locationInView(this))) return;
    ScrollView::touchesEnded(touches, event);
}

WebView::~WebView() {
    if (document_) document_->close();
    if (Process::exists()) pageGone(true);
}

WebView::WebView(Rect frame) : View(frame) {
    scrollView_ = std::make_shared<WebScrollView>(Rect{0, 0, frame.width(), frame.height()});
    scrollView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setBackgroundColor(Color::white());
    scrollView_->setBackgroundColor(Color::clear());
}

// A view can only become a superview once it is owned by a shared pointer, after construction.
void WebView::attachScrollView() const {
    if (scrollView_->superview().get() == this) return;
    const_cast<WebView*>(this)->insertSubview(scrollView_, 0);
}

std::shared_ptr<WebScrollView> WebView::scrollView() const {
    attachScrollView();
    return scrollView_;
}

void WebView::didMoveToSuperview() {
    View::didMoveToSuperview();
    attachScrollView();
}

void WebView::loadRequest(const std::string& address) {
    auto self = this->self<WebView>();
    if (auto d = liveDelegate(); d && !d->webViewShouldStartLoadWithRequest(self, address, WebViewNavigationType::Other))
        return;
    startLoad(address, Opener::App);
}

void WebView::beginLoad(std::string address, Opener opener, std::function<void(WebView&, std::uint64_t)> afterStart) {
    attachScrollView();
    std::uint64_t load = ++load_;
    loading_ = true;
    pictures_.reset();  // the previous load's, still coming
    address_ = std::move(address);
    carriedSeconds_.reset();
    if (opener != Opener::Page) {
        loadsWithoutTap_ = 0;
        ++loadsNotByPages_;
    } else {
        ++loadsWithoutTap_;
        carriedSeconds_ = document_ ? document_->scriptSeconds() : 0;
    }
    std::weak_ptr<WebView> weak = self<WebView>();
    mainLoop().post([weak, load, afterStart = std::move(afterStart)] {
        auto self = weak.lock();
        if (!self || !self->current(load)) return;
        self->didStart(load);
        if (self->current(load)) afterStart(*self, load);
    });
}

void WebView::startLoad(const std::string& address, Opener opener) {
    beginLoad(address, opener, [address](WebView& view, std::uint64_t load) {
        if (!isHttpAddress(address))
            return view.fail(load, static_cast<int>(HttpErrorCode::UnsupportedURL), "不支持的网址");
        if (!mayLoad(address))
            return view.fail(load, kInsecureAddress, "此网址未使用安全连接 (https)，不能打开");
        std::weak_ptr<WebView> weak = view.self<WebView>();
        auto client = HttpClient::current();
        bool started = client && client->get(address, [weak, load](const HttpResult& result) {
            auto self = weak.lock();
            if (!self || !self->current(load)) return;
            if (!result.answered()) return self->fail(load, static_cast<int>(result.error.code), result.error.message);
            self->showPage(load, result.body);
        });
        if (!started) view.fail(load, static_cast<int>(HttpErrorCode::NotConnectedToInternet), "网络不可用");
    });
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseAddress) {
    beginLoad(baseAddress, Opener::App, [html](WebView& view, std::uint64_t load) { view.showPage(load, html); });
}

void WebView::stopLoading() {
    if (!loading_) return;
    loading_ = false;
    ++load_;
    pictures_.reset();
}

void WebView::didStart(std::uint64_t) {
    if (auto d = liveDelegate()) d->webViewDidStartLoad(self<WebView>());
}

void WebView::showPage(std::uint64_t load, const std::string& html) {
    if (html.size() > kMaxPageBytes) return fail(load, kTooLarge, "网页过大，不能显示");
    auto host = scriptHost(page_ + 1);
    // A page that its page's script loaded goes on under what that page's scripts spent until now.
    if (carriedSeconds_) host.scriptSeconds = std::max(*carriedSeconds_, document_ ? document_->scriptSeconds() : 0);
    auto parsed = WebEngine::parse(html, address_, std::move(host));
    if (!parsed.document && parsed.tooLarge) return fail(load, kTooLarge, "网页过大，不能显示: " + parsed.error);
    if (!parsed.document)
        return fail(load, static_cast<int>(HttpErrorCode::CannotParseResponse), "网页无法显示: " + parsed.error);
    if (document_) document_->close();
    pageGone();
    ++page_;
    document_ = parsed.document;
    scrollView_->setContentOffset({0, 0});
    if (!relayout()) return;
    pageScripts_ = document_->scripts();
    scriptsRunning_ = true;
    picturesDone_ = false;
    loadPictures(load);
    runPageScripts(load, 0);
}

// What a page's scripts ask comes back through the loop, once the script has returned: an alert
// or a navigation is never answered from inside the script that asked for it.
WebDocument::Host WebView::scriptHost(std::uint64_t page) {
    std::weak_ptr<WebView> weak = self<WebView>();
    WebDocument::Host host;
    host.alert = [weak, page](const std::string& text) {
        auto self = weak.lock();
        if (!self || self->page_ != page || !self->alerts_.add(text)) return;
        mainLoop().post([weak, page] {
            auto self = weak.lock();
            if (self && self->page_ == page && self->document_) self->deliverAlerts();  // else gone with the page
        });
    };
    host.navigate = [weak, page](const std::string& address) {
        auto self = weak.lock();
        if (!self) return;
        // A load the app or a tap started after the script asked comes first, as it came later.
        mainLoop().post([weak, page, asked = self->loadsNotByPages_, address = validUtf8(address)] {
            auto self = weak.lock();
            if (self && self->page_ == page && self->loadsNotByPages_ == asked) self->followLink(address, Opener::Page);
        });
    };
    host.changed = [weak] {
        if (auto self = weak.lock()) self->markChanged();
    };
    return host;
}

void WebView::deliverAlerts() {
    auto batch = alerts_.take();
    if (batch.passedOver > 0)
        Log::line("web view: " + std::to_string(batch.passedOver) + " alerts of " +
                  (address_.empty() ? std::string("the page") : address_) + " were passed over, past the " +
                  std::to_string(PageAlerts::kMaxOnTheirWay) + " that may be on their way at once");
    auto keep = self<WebView>();
    const std::uint64_t page = page_;
    for (const auto& text : batch.texts) {
        if (page_ != page || !document_) return;  // the hook took the page away, and its alerts
        alerts_.show([&] { webViewRunJavaScriptAlertPanelWithMessage(validUtf8(text)); });
    }
}

void WebView::markChanged() {
    if (!document_ || !document_->needsLayout() || std::exchange(layoutDue_, true)) return;
    Process::current().single<ChangedPages>()->views.push_back(self<WebView>());
    setNeedsDisplay();
}

void WebView::layoutChangedPages() {
    auto changed = Process::exists() ? Process::current().get<ChangedPages>() : nullptr;
    if (!changed) return;
    for (const auto& weak : std::exchange(changed->views, {})) {
        auto view = weak.lock();
        if (!view) continue;
        view->layoutDue_ = false;
        if (view->document_ && view->document_->needsLayout()) view->relayout();
    }
}

void WebView::pageGone(bool viewGone) {
    pictures_.reset();  // what is still coming for it
    alerts_.drop(viewGone);
}

// The page's own scripts run in document order, each on its own; one with a src waits for its
// text, which only the page's own origin may give, under the rule and size cap of pages.
void WebView::runPageScripts(std::uint64_t load, std::size_t next) {
    const std::string page = address_.empty() ? "the page" : address_;
    // A script may change the page past what its layout's budget allows: the page is then dropped
    // and its load has failed, and nothing more of it runs.
    for (; next < pageScripts_.size(); ++next) {
        if (!current(load)) return;
        const auto& script = pageScripts_[next];
        if (!script.address) {
            document_->runScript(script.text, "an inline script of " + page);
            continue;
        }
        const std::string address = *script.address;
        if (address.empty() || !AddressRule::sameOrigin(address, address_) || !mayLoad(address)) {
            Log::line("web view: a script of " + page + " from another origin is not run: " + address);
            continue;
        }
        HttpRequest request = HttpRequest::get(address);
        request.maxBodyBytes = kMaxPageBytes;
        std::weak_ptr<WebView> weak = self<WebView>();
        auto client = HttpClient::current();
        bool started =
            client && client->start(std::move(request), [weak, load, next, address](const HttpResult& result) {
                auto self = weak.lock();
                if (!self || !self->current(load)) return;
                if (result.answered() && result.statusIsSuccess())
                    self->document_->runScript(validUtf8(result.body), address);
                else
                    Log::line("web view: the script " + address + " could not be had: " +
                              (result.answered() ? "status " + std::to_string(result.status) : result.error.message));
                self->runPageScripts(load, next + 1);
            });
        if (started) {
            markChanged();
            return;
        }
    }
    if (!current(load)) return;
    pageScripts_.clear();
    // The page's scripts may wait for later passes of the loop: the load goes on once they have run.
    auto shown = document_;
    shown->dispatchEvent("DOMContentLoaded");
    std::weak_ptr<WebView> weak = self<WebView>();
    shown->afterScripts([weak, load] {
        auto self = weak.lock();
        if (!self || !self->current(load)) return;
        self->scriptsRunning_ = false;
        self->markChanged();
        if (self->picturesDone_) self->finish(load);
    });
}

void WebView::loadPictures(std::uint64_t load) {
    std::weak_ptr<WebView> weak = self<WebView>();
    pictures_ = WebPictures::load(
        document_,
        [weak] {
            auto self = weak.lock();
            return self ? self->frame().width() : 0.0;
        },
        [weak, load] {
            if (auto self = weak.lock(); self && self->current(load)) self->finish(load);
        });
}

void WebView::finish(std::uint64_t load) {
    picturesDone_ = true;
    if (scriptsRunning_) return;  // the page's last script finishes the load
    picturesDone_ = false;
    auto shown = document_;
    shown->dispatchEvent("load");
    std::weak_ptr<WebView> weak = self<WebView>();
    shown->afterScripts([weak, load] {
        auto self = weak.lock();
        if (!self || !self->current(load) || !self->relayout()) return;
        self->loading_ = false;
        if (auto d = self->liveDelegate()) d->webViewDidFinishLoad(self);
    });
}

void WebView::fail(std::uint64_t, int code, std::string message) {
    loading_ = false;
    if (auto d = liveDelegate()) d->webViewDidFailLoadWithError(self<WebView>(), WebError{code, std::move(message)});
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    if (!document_) return "";
    auto keep = document_;
    std::string result = keep->evaluate(script);
    if (keep->needsLayout()) relayout();
    return result;
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    attachScrollView();
    scrollView_->setFrame({0, 0, frame().width(), frame().height()});
    if (document_ && document_->needsLayout()) relayout();
}

bool WebView::relayout() {
    if (!document_) return true;
    auto content = document_->layout(std::floor(frame().width()));
    if (!content) {
        // A page that cannot be laid out within its budget is dropped whole, during its load or after.
        // Its own script may have changed it and still be running: the page ends its timers now and
        // goes at the loop's next turn.
        document_->close();
        pageGone();
        mainLoop().post([dropped = std::move(document_)] {});
        scrollView_->setContentSize({frame().width(), 0});
        setNeedsDisplay();
        if (loading_)
            fail(load_, static_cast<int>(HttpErrorCode::CannotParseResponse),
                 "网页无法显示: the page takes too long to lay out");
        return false;
    }
    scrollView_->setContentSize({frame().width(), content->height});
    setNeedsDisplay();
    return true;
}

bool WebView::tapAt(Point point) {
    if (!document_) return false;
    auto link = document_->linkAt(point);
    if (!link) return false;
    followLink(*link, Opener::Tap);
    return true;
}

void WebView::followLink(const std::string& address, Opener opener) {
    const std::string page = address_.empty() ? std::string("a page") : address_;
    if (isForbiddenNavigation(address)) {
        Log::line("web view: " + page + " may not go to " + address.substr(0, 200));
        return;
    }
    if (opener == Opener::Page && isHttpAddress(address) && loadsWithoutTap_ >= kMaxLoadsWithoutTap) {
        Log::line("web view: " + page + " may not go to " + address.substr(0, 200) + ": pages have loaded " +
                  std::to_string(loadsWithoutTap_) + " pages one after another without a tap");
        return;
    }
    bool allowed = true;
    if (auto d = liveDelegate())
        allowed = d->webViewShouldStartLoadWithRequest(self<WebView>(), address, WebViewNavigationType::LinkClicked);
    if (allowed && isHttpAddress(address)) startLoad(address, opener);
}

}  // namespace platform
