/*
 * Runs the shared HTML page. viewDidLoad sets the web view's delegate, the title, the bar and the
 * back button, and then calls the subclass's requestContent, whose reply comes back through
 * showContent. The delegate methods let only the app's own loads go ahead, run ImageResizeScript
 * after each finished load, and turn a failed load into a log line and the failure toast.
 */
#include "info/ServerHtmlPage.h"

#include "info/ImageResizeScript.h"
#include "info/StandardBar.h"
#include "platform/foundation/Log.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "util/ShownText.h"
#include "widgets/MessageHUD.h"

ServerHtmlPage::ServerHtmlPage(std::string title, std::string failureToast)
    : title_(std::move(title)), failureToast_(std::move(failureToast)) {
    // Registers a setter and a getter for the key the opener uses. Both work on selectMsgId, so
    // the id must arrive before viewDidLoad sends the request.
    registerKey(
        "_selectMsgId", [this](const platform::Json& id) { selectMsgId = id; }, [this] { return selectMsgId; });
}

void ServerHtmlPage::viewDidLoad() {
    ViewController::viewDidLoad();
    // The delegate is set before the request goes out, so the load the reply leads to already
    // passes through this page's navigation filter and after-load script.
    detalWeb->setDelegate(self<ServerHtmlPage>());
    setTitle(pageTitle());
    showStandardBar(*this);
    navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Image::named("map_ico_return"),
                                           platform::BarButtonItemStyle::Plain, self<ServerHtmlPage>(),
                                           &ServerHtmlPage::leftDrawerButtonPress),
        false);
    // The request is sent last, once the view, title and bar are in place.
    requestContent();
}

std::string ServerHtmlPage::idText() const { return shownText(&selectMsgId); }

void ServerHtmlPage::showContent(const platform::Json* reply) {
    const platform::Json* content = platform::lookupPath(reply, {"data", "content"});
    // A reply with no text there is dropped silently: there is no toast, and the web view keeps
    // what it showed.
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

void ServerHtmlPage::webViewDidFailLoadWithError(const std::shared_ptr<platform::WebView>&,
                                                 const platform::WebError& error) {
    // idText is empty for an id that is neither text nor number, which is why "no id" is logged in
    // its place.
    platform::Log::line(className() + ": the page of " + (idText().empty() ? "no id" : idText()) + " is not shown (" +
                        std::to_string(error.code) + "): " + error.message);
    // The toast stays up for the connection's common failure delay.
    MessageHUD::showError(failureToast_, WKNetWorkConnection::kFailureToastDelay);
}

void ServerHtmlPage::leftDrawerButtonPress() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
