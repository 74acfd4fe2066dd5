#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/PageAlerts.h"
#include "platform/ui/View.h"
#include "platform/ui/WebDocument.h"
#include "platform/ui/WebPictures.h"
#include "platform/ui/WebScrollView.h"

namespace platform {

class WebView;

// Why a page did not load. The codes are the phone platform's URL error codes (HttpErrorCode).
struct WebError {
    int code = 0;
    std::string message;
};

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// The phone's UIWebViewDelegate. The question before a load is asked at once; the load's start,
// finish and failure come through the run loop, never from inside the call that caused them.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before a load by address (Other), and when a link is tapped or a page's script sets
    // location.href (both LinkClicked: the page, not the app, asks to go). A link is never followed
    // by the page itself: a "tel:", store or other app's address only ever reaches this call; an http(s)
    // link the delegate allows is loaded in this web view. A page's file:, javascript: and data:
    // addresses are never asked about: they go nowhere and are logged.
    virtual bool webViewShouldStartLoadWithRequest(const std::shared_ptr<WebView>&, const std::string&,
                                                   WebViewNavigationType) {
        return true;
    }
    virtual void webViewDidStartLoad(const std::shared_ptr<WebView>&) {}
    // The page, its scripts and its pictures have arrived, its scripts have run and the page is
    // laid out.
    virtual void webViewDidFinishLoad(const std::shared_ptr<WebView>&) {}
    virtual void webViewDidFailLoadWithError(const std::shared_ptr<WebView>&, const WebError&) {}
};

// A view that shows a web page (the phone's UIWebView).
//
//   auto web = std::make_shared<WebView>(Rect{0, 64, 320, 504});
//   web->setDelegate(screen);                      // did-start, then did-finish or did-fail
//   web->loadRequest("https://host/page");         // https; plain http only to loopback
//   web->loadHTMLString(html, "");                 // a text without a base address
//   web->stringByEvaluatingJavaScriptFromString("ResizeImages();");
//   web->scrollView()->setShowsVerticalScrollIndicator(false);
//
// Every load calls webViewDidStartLoad and then exactly one of webViewDidFinishLoad and
// webViewDidFailLoadWithError, through the run loop; a new load or stopLoading drops what the
// previous one had not yet delivered. Pages come through the Process's HttpClient; their
// pictures too, under the same address rule (the load finishes once they have come or failed), a
// few at a time (WebPictures), and what is still coming of them is cancelled when the page goes.
// A page larger than kMaxPageBytes or nested too deeply fails with an error rather than being
// laid out; so does one whose parsed tree is nested too deeply or holds too many elements, one whose
// styles are past their bounds (selectors too long or too deeply nested, rules that apply to its
// elements too many times), and one whose styling and layout run past its budget (a page dropped when a later
// layout does so goes blank). Bytes
// that are not UTF-8 show as replacement characters; a picture that is not a PNG or JPEG, or that
// declares more than 4096 x 4096 pixels, is left out, and so is every picture past the page's
// kMaxPictureMemory (its pictures' bytes as fetched and as decoded); each is decoded no wider than
// twice the page.
//
// Scripts: once a page is parsed, its own <script> elements run in document order (inline ones,
// and those whose src is on the page's own origin, fetched under the rule and size cap of pages;
// other origins and types other than JavaScript are skipped), then its DOMContentLoaded listeners;
// its load listeners run once its pictures have come, just before webViewDidFinishLoad. What the
// app evaluates runs in the same page. Both see a small DOM (web::PageScript lists it), each run
// within the page's budgets (web::ScriptBudgets: one for the time of all the page's runs over its
// life, a slice of it for each pass of the run loop, one for what they store in the page); one
// that throws or is stopped ends alone and is logged. What the app evaluates counts against the
// page's budget too, as it may call what the page replaced. A change by the page's own scripts only
// marks the page: it is laid out as the next frame is drawn (layoutChangedPages), so at most once a
// frame however often it changes (and as its load finishes); what the app evaluates is laid out at
// once. Laying out what scripts changed is their time, so a page that keeps changing itself stops
// once its budget is spent, its last layout shown.
//
// Every alert a page asks for reaches webViewRunJavaScriptAlertPanelWithMessage, in order, and a
// navigation (location.href = ...) goes to webViewShouldStartLoadWithRequest as a link does, both
// through the run loop once the script has returned (past PageAlerts' bound of alerts on their
// way, the newest takes the place of the last one, and the log says how many were passed over). Of
// the alerts the hook puts up for the page one is on screen and one waits, the newest: a newer one
// takes the waiting one's place. The page's alerts on their way and the one waiting go with the
// page; the one on screen stays to be answered while the web view does. A page's timers run on the
// run loop and end with the page (a new page, or the web view gone).
//
// A page that a page's script loads goes on under the budget that page's scripts had spent, and
// pages' scripts load at most kMaxLoadsWithoutTap pages one after another; past that, a web address
// a page's script goes to is logged, and neither asked about nor loaded. A load the app asks for, or
// a link tapped, starts afresh.
//
// Picture sizes are kept sane: no wider than the page, never zero or negative, the aspect kept;
// width and height read the size the page asked for (from the picture's own aspect where only one
// side was given), and setting only the width leaves the height as read until it is set too, so
// that the picture-resizing scripts keep the aspect.
class WebView : public View {
public:
    static constexpr std::size_t kMaxPageBytes = 2 * 1024 * 1024;
    static constexpr std::size_t kMaxPictureBytes = WebPictures::kMaxPictureBytes;
    static constexpr std::size_t kMaxPictures = WebPictures::kMaxPictures;
    // What a page's pictures may take together: their bytes as fetched and the pictures decoded.
    static constexpr std::size_t kMaxPictureMemory = WebPictures::kMaxPictureMemory;
    static constexpr int kMaxPictureHeight = WebPictures::kMaxPictureHeight;
    // Pages that pages' scripts load one after another, without a tap or the app's load between.
    static constexpr int kMaxLoadsWithoutTap = 20;

    explicit WebView(Rect frame = {});
    ~WebView() override;
    std::string className() const override { return "UIWebView"; }

    std::weak_ptr<WebViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadRequest(const std::string& address);
    void loadHTMLString(const std::string& html, const std::string& baseAddress = "");
    void stopLoading();
    bool isLoading() const { return loading_; }
    // The page's address (the base address for a text; empty without one).
    const std::string& pageAddress() const { return address_; }

    // Runs the app's script in the page shown; its value as text ("" without a page).
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    // The scroll view that holds the page, the web view's only subview.
    std::shared_ptr<WebScrollView> scrollView() const;
    // The page shown, for the renderer and tests; none before the first load has parsed.
    std::shared_ptr<WebDocument> document() const { return document_; }

    // The page's script called alert(message): the hook of web views that turn such alerts into
    // their own (the payment-result page). By default nothing is shown. An alert (or sheet) put up
    // here is the page's: see above.
    virtual void webViewRunJavaScriptAlertPanelWithMessage(const std::string& message) { (void)message; }

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    // Lays out the pages of the current Process that their scripts changed since the last call: the
    // host's frame calls it (the renderer does, after the windows' layout pass) as it draws.
    static void layoutChangedPages();

private:
    void attachScrollView() const;
    friend class WebScrollView;
    // Who asked for a load: a page's script goes on under the budget its page spent.
    enum class Opener { App, Tap, Page };
    // A new load: its start goes out through the loop, then `afterStart` runs unless it was dropped.
    void beginLoad(std::string address, Opener opener, std::function<void(WebView&, std::uint64_t)> afterStart);
    void startLoad(const std::string& address, Opener opener);
    void showPage(std::uint64_t load, const std::string& html);
    void loadPictures(std::uint64_t load);
    // What the scripts of the page that will be shown as `page` ask of this view.
    WebDocument::Host scriptHost(std::uint64_t page);
    // The page's alerts on their way, each to the hook.
    void deliverAlerts();
    // The page's scripts may have changed it: it is laid out for the next frame.
    void markChanged();
    // The page shown goes: the alert it has on its way goes with it, and so does its alert that
    // waits behind others; one on screen is left to be answered, unless the view goes too.
    void pageGone(bool viewGone = false);
    void runPageScripts(std::uint64_t load, std::size_t next);
    void finish(std::uint64_t load);
    void fail(std::uint64_t load, int code, std::string message);
    void didStart(std::uint64_t load);
    bool current(std::uint64_t load) const { return loading_ && load == load_; }
    std::shared_ptr<WebViewDelegate> liveDelegate() const { return delegate_.lock(); }
    // A tap on the page (content coordinates); true when it hit a link.
    bool tapAt(Point point);
    // A link tapped or a page's script going elsewhere (both reach the delegate as a link clicked):
    // the delegate decides, and only an http(s) address it allows is loaded here. A file:,
    // javascript: or data: address goes nowhere, not even to the delegate, and is logged.
    void followLink(const std::string& address, Opener opener);
    // False when the page could not be laid out and was dropped (failing the load under way).
    bool relayout();

    std::weak_ptr<WebViewDelegate> delegate_;
    std::shared_ptr<WebScrollView> scrollView_;
    std::shared_ptr<WebDocument> document_;
    std::string address_;
    std::uint64_t load_ = 0;
    bool loading_ = false;
    std::shared_ptr<WebPictures> pictures_;         // of the page shown, while they come
    std::vector<WebDocument::Script> pageScripts_;  // while they run
    bool scriptsRunning_ = false;
    bool picturesDone_ = false;
    std::uint64_t page_ = 0;        // the number of the page shown
    PageAlerts alerts_;
    bool layoutDue_ = false;  // among the changed pages the next frame lays out
    // Of the load under way when a page's script started it: what the page's scripts had spent.
    std::optional<double> carriedSeconds_;
    int loadsWithoutTap_ = 0;
    std::uint64_t loadsNotByPages_ = 0;  // loads the app or a tap started
};

}  // namespace platform
