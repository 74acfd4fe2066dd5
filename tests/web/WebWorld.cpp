/*
 * Sets up a web view in a key window of a test process, with a scripted HTTP client installed in
 * the process and a Recorder as the web view's delegate, and adds helpers that drive the run loop.
 * The constructor installs the text measurer and the page engine before any view exists. After
 * that, each loading helper starts a load and runs pending loop work until nothing is left to do.
 * open also answers the request in between the two runs. pngOf and scriptOf serve the tests that
 * use a WebWorld.
 */
#include "tests/web/WebWorld.h"

#include <algorithm>
#include <stdexcept>

#include "platform/graphics/Bitmap.h"
#include "platform/render/HtmlPage.h"
#include "platform/render/TextLayout.h"
#include "platform/web/PageScript.h"

namespace web_test {

bool Recorder::webViewShouldStartLoadWithRequest(const std::shared_ptr<platform::WebView>&, const std::string& address,
                                                 platform::WebViewNavigationType type) {
    // The event text tells a tapped link from every other kind of navigation, and the returned
    // allow flag decides whether the load goes on.
    events.push_back("ask " + address + (type == platform::WebViewNavigationType::LinkClicked ? " link" : " other"));
    return allow;
}

WebWorld::WebWorld() {
    platform::TextLayout::installMeasurer();
    // The page engine gets kPageBudget seconds for layout and no scripts of its own.
    platform::HtmlPage::installEngine({.layoutSeconds = kPageBudget, .scripts = {}});
    http = std::make_shared<testing_support::ScriptedHttpClient>();
    // Registering the client under HttpClient sends the web view's requests to the scripted
    // client, which the test answers itself.
    process.process().set<platform::HttpClient>(http);
    window = std::make_shared<platform::Window>(platform::Rect{0, 0, 320, 568});
    window->makeKeyAndVisible();
    // At y 64 with height 504, the view fills the 568-point window below its top 64 points.
    web = std::make_shared<AlertingWebView>(platform::Rect{0, 64, 320, 504});
    recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
    window->addSubview(web);
}

void WebWorld::show(const std::string& html) {
    web->loadHTMLString(html, "");
    run();
}

void WebWorld::open(const std::string& address, const std::string& html) {
    web->loadRequest(address);
    // This run lets the request reach the client, so that last() returns it.
    run();
    http->reply(http->last().id, 200, "text/html; charset=utf-8", html);
    // This second run handles the reply, so the load can finish.
    run();
}

void WebWorld::frames(double seconds) {
    constexpr double kFrame = 1.0 / 60;
    // The last step is shortened so the clock never passes seconds: for 0.025 s it moves 1/60 and
    // then about 0.0083.
    for (double passed = 0; passed < seconds; passed += kFrame) {
        process.advance(std::min(kFrame, seconds - passed));
        ui.layout();
    }
}

void WebWorld::answerPictures(int width, int height) {
    for (auto id : http->pending()) {
        // A width of zero or less answers with 404 instead of an image.
        if (width > 0) http->reply(id, 200, "image/png", pngOf(width, height));
        else http->reply(id, 404, "text/html", "not found");
    }
    // One run after all replies have been queued lets the page handle them together.
    run();
}

std::string pngOf(int width, int height) {
    auto bitmap = platform::Bitmap::create(width, height);
    bitmap->fill(0.2, 0.5, 0.8, 1);
    auto bytes = bitmap->encodePNG();
    // The encoded bytes are copied into the string as raw binary.
    return {bytes.begin(), bytes.end()};
}

platform::web::PageScript& scriptOf(WebWorld& w) {
    // When no document is shown or it is not an HtmlPage, the cast gives null and the call throws.
    auto page = std::dynamic_pointer_cast<platform::HtmlPage>(w.web->document());
    if (!page) throw std::runtime_error("no page shown");
    return page->script();
}

}  // namespace web_test
