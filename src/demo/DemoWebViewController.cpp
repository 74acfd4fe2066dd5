/*
 * Shows a web page that fills the screen under a black navigation bar. The web view is made on
 * first request and loads the settings' demo page at that point.
 */
#include "demo/DemoWebViewController.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"

std::shared_ptr<platform::WebView> DemoWebViewController::webView() {
    if (!webView_) {
        webView_ = std::make_shared<platform::WebView>();
        webView_->setAutoresizingMask(platform::AutoresizingFlexibleWidth | platform::AutoresizingFlexibleHeight);
        webView_->setBackgroundColor(platform::Color::black());
        // The request is sent only once, when the web view is first made.
        webView_->loadRequest(platform::Settings::current()->demoWebPage);
    }
    return webView_;
}

void DemoWebViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Outside a navigation controller the bar is left alone.
    if (auto navigation = navigationController()) navigation->navigationBar()->setBarStyle(platform::BarStyle::Black);
    auto web = webView();
    web->setFrame({0, 0, view()->bounds().width(), view()->bounds().height()});
    view()->addSubview(web);
}
