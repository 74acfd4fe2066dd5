#include "info/ServerHtmlPage.h"

#include "info/ImageResizeScript.h"
#include "info/StandardBar.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "util/ShownText.h"

ServerHtmlPage::ServerHtmlPage(std::string title) : title_(std::move(title)) {
    registerKey(
        "_selectMsgId", [this](const platform::Json& id) { selectMsgId = id; }, [this] { return selectMsgId; });
}

void ServerHtmlPage::viewDidLoad() {
    ViewController::viewDidLoad();
    detalWeb->setDelegate(self<ServerHtmlPage>());
    setTitle(pageTitle());
    showStandardBar(*this);
    navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Image::named("map_ico_return"),
                                           platform::BarButtonItemStyle::Plain, self<ServerHtmlPage>(),
                                           &ServerHtmlPage::leftDrawerButtonPress),
        false);
    requestContent();
}

std::string ServerHtmlPage::idText() const { return shownText(&selectMsgId); }

void ServerHtmlPage::showContent(const platform::Json* reply) {
    const platform::Json* content = platform::lookupPath(reply, {"data", "content"});
    if (platform::isText(content)) detalWeb->loadHTMLString(content->get<std::string>(), "");
}

bool ServerHtmlPage::webViewShouldStartLoadWithRequest(const std::shared_ptr<platform::WebView>&, const std::string&,
                                                       platform::WebViewNavigationType type) {
    // The page is the server's: nothing in it (a link, a form, a script) leads anywhere, in this
    // view or out of the app. Only the app's own loads go ahead.
    return type == platform::WebViewNavigationType::Other;
}

void ServerHtmlPage::webViewDidFinishLoad(const std::shared_ptr<platform::WebView>& webView) {
    ImageResizeScript::applyTo(*webView);
}

void ServerHtmlPage::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
