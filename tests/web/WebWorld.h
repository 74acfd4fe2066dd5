#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

namespace platform::web {
class PageScript;
}

namespace web_test {

// Writes down what a web view tells its delegate, as short texts: "start", "finish", "fail -1022",
// "ask https://x link" (a link tapped) or "ask https://x other" (a load by address).
class Recorder : public platform::WebViewDelegate {
public:
    std::vector<std::string> events;
    bool allow = true;

    bool webViewShouldStartLoadWithRequest(const std::shared_ptr<platform::WebView>&, const std::string& address,
                                           platform::WebViewNavigationType type) override;
    void webViewDidStartLoad(const std::shared_ptr<platform::WebView>&) override { events.push_back("start"); }
    void webViewDidFinishLoad(const std::shared_ptr<platform::WebView>&) override { events.push_back("finish"); }
    void webViewDidFailLoadWithError(const std::shared_ptr<platform::WebView>&, const platform::WebError& e) override {
        events.push_back("fail " + std::to_string(e.code));
    }
};

// A web view that keeps the alerts of the scripts run in it.
class AlertingWebView : public platform::WebView {
public:
    using WebView::WebView;
    std::vector<std::string> alerts;
    void webViewRunJavaScriptAlertPanelWithMessage(const std::string& message) override { alerts.push_back(message); }
};

// The checked test build styles and lays pages out several times slower than the app, on a machine
// that other builds share: a WebWorld's pages get ten times the app's 1.5 s, and the tests of the
// budget itself give their pages less.
inline constexpr double kPageBudget = 15;

// A web view 320 x 504 points in the key window of a test process, laid out by the real engine,
// its requests answered by the test.
struct WebWorld {
    WebWorld();

    // Loads `html` without a base address and runs the loop until the load has ended.
    void show(const std::string& html);
    // Loads `address`, answers it with `html` and runs the loop; the page's pictures and scripts
    // may still be on their way.
    void open(const std::string& address, const std::string& html);
    // Answers every picture request still open with a PNG of that size (0 x 0: a 404).
    void answerPictures(int width, int height);
    void run() { process.loop().runPending(); }
    // Moves the clock on `seconds` a frame (1/60 s) at a time, laying the window out after each, as
    // the host does before it draws.
    void frames(double seconds);

    testing_support::TestProcess process;
    std::shared_ptr<testing_support::ScriptedHttpClient> http;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<AlertingWebView> web;
    std::shared_ptr<Recorder> recorder;
    testing_support::UIDriver ui{process};
};

// The lines the web view writes for whoever runs the app, as a browser's console shows them, while
// it lives.
struct Console {
    std::vector<std::string> lines;
    Console() {
        platform::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~Console() { platform::Log::setSink({}); }
    std::size_t count(const std::string& part) const {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

// A PNG of the given size, one colour.
std::string pngOf(int width, int height);

// The scripts of the page `w` shows, for what they have spent (throws without a page).
platform::web::PageScript& scriptOf(WebWorld& w);

}  // namespace web_test
