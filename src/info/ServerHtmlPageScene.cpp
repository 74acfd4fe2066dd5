// The scene of the message and help topic pages: a white view with the web view under the bars,
// down to the bottom of the screen.
#include "info/ServerHtmlPage.h"
#include "platform/foundation/Device.h"

namespace {

constexpr double kBarsHeight = 64;

}  // namespace

void ServerHtmlPage::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    auto root = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(platform::Color::white());
    detalWeb =
        std::make_shared<platform::WebView>(platform::Rect{0, kBarsHeight, screen.width, screen.height - kBarsHeight});
    detalWeb->setAutoresizingMask(platform::AutoresizingFlexibleWidth | platform::AutoresizingFlexibleHeight);
    root->addSubview(detalWeb);
    setView(root);
}
