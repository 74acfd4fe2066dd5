#pragma once
#include <memory>

#include "platform/ui/ViewController.h"

namespace platform {
class WebView;
}

// A web page that fills the pane, under a black navigation bar: the page at the demo web page's
// address of the settings.
class DemoWebViewController : public platform::ViewController {
public:
    std::string className() const override { return "DemoWebViewController"; }
    void viewDidLoad() override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }
    // Made on first use: black, resizing with its screen, loading the page.
    std::shared_ptr<platform::WebView> webView();

private:
    std::shared_ptr<platform::WebView> webView_;
};
