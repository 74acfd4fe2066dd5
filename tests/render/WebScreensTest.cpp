/*
 * Screenshot tests of HTML content in a WebView and of the photo browser, each drawn in a
 * RenderScene and compared with a reference image. A scripted HTTP client, set on the scene's
 * process, holds every picture request. answerAll then replies to each request with a generated
 * PNG landscape and runs the loop so the replies arrive.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/kit/PhotoBrowser.h"
#include "platform/render/HtmlPage.h"
#include "platform/ui/WebView.h"
#include "tests/render/RenderScene.h"
#include "tests/support/ScriptedHttpClient.h"

using namespace platform;
using render_test::RenderScene;

namespace {

// A picture with something to see in it: a sky, a sun and a hill.
std::string landscape(int width, int height, double hue) {
    // Draws a sky gradient, a sun and a hill; hue tints the top of the sky and the hill, so
    // pictures of different hue differ.
    auto bitmap = Bitmap::create(width, height);
    bitmap->draw([&](cairo_t* cr) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.3 * hue, 0.6, 0.95);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.92, 1.0);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        cairo_set_source_rgb(cr, 1.0, 0.75, 0.2);
        // A full circle, 2π radians.
        cairo_arc(cr, width * 0.75, height * 0.3, height * 0.12, 0, 6.2832);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.25, 0.6 * hue + 0.2, 0.3);
        cairo_move_to(cr, 0, height);
        cairo_curve_to(cr, width * 0.3, height * 0.45, width * 0.6, height * 0.55, width, height * 0.7);
        cairo_line_to(cr, width, height);
        cairo_close_path(cr);
        cairo_fill(cr);
    });
    auto bytes = bitmap->encodePNG();
    return {bytes.begin(), bytes.end()};
}

void answerAll(testing_support::ScriptedHttpClient& http, RenderScene& scene) {
    int n = 0;
    // The first pending request gets hue 0.4 and every later one 1.0; runPending then delivers the
    // replies.
    for (auto id : http.pending()) http.reply(id, 200, "image/png", landscape(600, 400, n++ ? 1.0 : 0.4));
    scene.process().loop().runPending();
}

// The first image has no size given, the second is 600 by 400, wider than the view.
constexpr const char* kMessage = R"HTML(<html><head><style>
body { margin: 12px; color: #333; font-size: 15px; line-height: 1.5; }
h1 { font-size: 20px; color: #f60; border-bottom: 1px solid #eee; padding-bottom: 6px; margin: 0 0 8px; }
p { margin: 6px 0; }
.note { background: #fff7e6; border-left: 3px solid #f60; padding: 6px 8px; }
li { margin: 2px 0; }
</style></head><body>
<h1>春节期间配送安排</h1>
<p>各位服务者：春节期间订单较多，请合理安排时间，<b>准时送达</b>。</p>
<ul><li>除夕至初三：配送奖励翻倍</li><li>每单完成后请及时确认送达</li><li>遇到问题请联系客服</li></ul>
<img src="https://img.example/a.png"><p class="note">恶劣天气请注意安全，可适当延长配送时间。</p>
<img src="https://img.example/b.png" width=600 height=400>
</body></html>)HTML";

TEST(Screenshot, MessagePageWithHeadingParagraphsListAndTwoPictures) {
    RenderScene scene("消息详情");
    HtmlPage::installEngine();
    auto http = std::make_shared<testing_support::ScriptedHttpClient>();
    // Network requests of the scene's process go to the scripted client.
    scene.process().process().set<HttpClient>(http);
    auto web = std::make_shared<WebView>(Rect{0, 64, 320, 504});
    scene.view().addSubview(web);
    web->loadHTMLString(kMessage, "");
    // Running the loop lets the page issue its picture requests before they are answered.
    scene.process().loop().runPending();
    answerAll(*http, scene);
    // The message page's picture fit, as it runs after every load.
    web->stringByEvaluatingJavaScriptFromString(
        "for (var i = 0; i < document.images.length; i++) { var m = document.images[i];"
        " if (m.width > 296) { var w = m.width; m.width = 296; m.height = m.height * (296 / w); } }");
    EXPECT_TRUE(scene.matchesReference("web_message_page"));
}

TEST(Screenshot, PhotoBrowserOnItsSecondPage) {
    RenderScene scene("关于我们");
    auto http = std::make_shared<testing_support::ScriptedHttpClient>();
    scene.process().process().set<HttpClient>(http);
    auto browser = std::make_shared<PhotoBrowser>();
    browser->setPhotos({{"https://img.example/1.png", {}}, {"https://img.example/2.png", {}}, {"https://img.example/3.png", {}}});
    // Index 1 is the second of the three photos.
    browser->setCurrentPhotoIndex(1);
    browser->show();
    scene.process().loop().runPending();
    answerAll(*http, scene);
    EXPECT_TRUE(scene.matchesReference("photo_browser_second_page"));
}

}  // namespace
