#pragma once
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

// "注册服务条款": the registration terms, a page of the platform's web host laid out at the
// screen's width and not zoomable. Links on it lead to web pages only: nothing there can start
// another app.
class RegisterPrivacyPolicyViewController : public platform::ViewController, public platform::WebViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "RegisterPrivacyPolicyViewController";
    static constexpr const char* kTitle = "注册服务条款";
    static constexpr const char* kTermsPath = "/Webapp/Index/zcxy";

    std::string className() const override { return "RegisterPrivacyPolicyViewController"; }

    // The web view under the bars, to the bottom of the screen.
    void loadView() override;
    void viewDidLoad() override;

    void leftDrawerButtonPress();
    bool webViewShouldStartLoadWithRequest(const std::shared_ptr<platform::WebView>& webView,
                                           const std::string& address,
                                           platform::WebViewNavigationType type) override;
    // Sets the page's viewport to the web view's width, at scale 1 and not zoomable.
    void webViewDidFinishLoad(const std::shared_ptr<platform::WebView>& webView) override;

    std::shared_ptr<platform::WebView> termWeb;

private:
    std::shared_ptr<RegisterPrivacyPolicyViewController> me() { return self<RegisterPrivacyPolicyViewController>(); }
};
