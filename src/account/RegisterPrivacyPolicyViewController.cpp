/*
 * Shows the registration terms in a web view below the bars. loadView makes the view, viewDidLoad
 * sets up the bar and analytics and starts the load, the delegate lets only web links through, and
 * each finished load fixes the page's viewport.
 */
#include "account/RegisterPrivacyPolicyViewController.h"

#include "orders/LinkRules.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

void RegisterPrivacyPolicyViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    // The root is sized to the whole screen, and the web view starts 64 points down, below the
    // status and navigation bars.
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(platform::Color::white());
    termWeb = std::make_shared<platform::WebView>(platform::Rect{0, 64, screen.width, screen.height - 64});
    root->addSubview(termWeb);
    setView(root);
}

void RegisterPrivacyPolicyViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    const double version = platform::Device::current()->systemVersionNumber();
    // On system versions 7.0 to 8.0 the view is kept out of the area under the bars, so the page
    // is not covered by them.
    if (version >= 7.0 && version <= 8.0) setEdgesForExtendedLayout(platform::RectEdgeNone);
    if (auto nav = navigationController()) nav->navigationBar()->setTintColor(platform::Color::black());
    if (auto tracker = platform::Analytics::sharedInstance().defaultTracker()) tracker->setScreenName(kTitle);
    setTitle(kTitle);
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Image::named("map_ico_return"), platform::BarButtonItemStyle::Plain, me(),
        &RegisterPrivacyPolicyViewController::leftDrawerButtonPress));

    termWeb->setBackgroundColor(platform::Color::clear());
    // The web view holds the screen weakly as its delegate.
    termWeb->setDelegate(std::weak_ptr<platform::WebViewDelegate>(me()));
    termWeb->scrollView()->setShowsVerticalScrollIndicator(false);
    // The address is the configured web host followed by kTermsPath.
    termWeb->loadRequest(platform::Settings::current()->webHost + kTermsPath);
}

void RegisterPrivacyPolicyViewController::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

bool RegisterPrivacyPolicyViewController::webViewShouldStartLoadWithRequest(const std::shared_ptr<platform::WebView>&,
                                                                           const std::string& address,
                                                                           platform::WebViewNavigationType) {
    // The page is the platform's, but a "tel:" or store link on it would leave the app.
    return LinkRules::isWebLink(address);
}

void RegisterPrivacyPolicyViewController::webViewDidFinishLoad(const std::shared_ptr<platform::WebView>& webView) {
    // The width is inserted with %f, so a 320-point view gives width=320.000000.
    webView->stringByEvaluatingJavaScriptFromString(platform::format(
        "document.getElementsByName(\"viewport\")[0].content = \"width=%f, initial-scale=1.0, minimum-scale=1.0, "
        "maximum-scale=1.0, user-scalable=no\"",
        webView->frame().width()));
}
