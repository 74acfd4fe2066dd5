#pragma once
#include <memory>
#include <string>

#include "api/WKNetWorkConnection.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// What the message page and the help topic page share: a pushed page that asks the platform for
// one HTML text by id and shows its "data"."content" in the scene's web view. The server's HTML is
// shown, never trusted: its own scripts run only as the web view lets any page's, a tapped link
// or a script's navigation opens nothing, and the app runs ImageResizeScript in it after every
// load. A text the web view refuses (past its bounds) is met as a reply that cannot be read: the
// request's failure toast, and the reason in the log.
class ServerHtmlPage : public platform::ViewController, public platform::WebViewDelegate {
public:
    void loadView() override;  // the scene, ServerHtmlPageScene.cpp
    void viewDidLoad() override;

    bool webViewShouldStartLoadWithRequest(const std::shared_ptr<platform::WebView>& webView,
                                           const std::string& address, platform::WebViewNavigationType type) override;
    void webViewDidFinishLoad(const std::shared_ptr<platform::WebView>& webView) override;
    void webViewDidFailLoadWithError(const std::shared_ptr<platform::WebView>& webView,
                                     const platform::WebError& error) override;
    // Back to the screen below, animated.
    void leftDrawerButtonPress();

    std::shared_ptr<platform::WebView> detalWeb;
    // The id of the text shown, as the opener gave it; set before the page's view loads.
    platform::Json selectMsgId;

protected:
    // `title` is the page's title unless pageTitle() gives another; `failureToast` what its request
    // shows when the reply cannot be read.
    ServerHtmlPage(std::string title, std::string failureToast);

    virtual std::string pageTitle() const { return title_; }

    // The id as a request carries it: a text as it is, a number as "%@" prints it, "" for
    // anything else.
    std::string idText() const;
    // Sends the page's request; its reply goes to showContent.
    virtual void requestContent() = 0;
    // Loads the reply's "data"."content" as HTML without a base address; nothing for a reply
    // without a text there (or no reply), whatever its "code".
    void showContent(const platform::Json* reply);
    // A completion that hands the reply to `handler` while the page is still there.
    template <class Page>
    RequestCallback replyTo(void (Page::*handler)(const platform::Json*)) {
        std::weak_ptr<Page> weak = self<Page>();
        return [weak, handler](const platform::HttpError*, const platform::Json* reply) {
            if (auto page = weak.lock()) ((*page).*handler)(reply);
        };
    }

private:
    std::string title_;
    std::string failureToast_;
};
