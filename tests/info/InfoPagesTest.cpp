// The message page and the help topic page: how each is reached, the help titles, the server's
// HTML shown with only the app's picture fit run in it, and replies without a page.
#include <gtest/gtest.h>

#include <optional>

#include "platform/foundation/Log.h"
#include "platform/graphics/Bitmap.h"
#include "platform/render/HtmlPage.h"
#include "platform/ui/Application.h"
#include "tests/info/InfoWorld.h"
#include "util/SBManager.h"
#include "wallet/TreasuryAccountVC.h"
#include "widgets/NavigationBar.h"

using info_test::InfoWorld;
using platform::Json;

namespace {

// Encodes a filled bitmap of the given size as PNG and returns the bytes in a std::string, so it
// can be used as an HTTP reply body.
std::string pngOf(int width, int height) {
    auto bitmap = platform::Bitmap::create(width, height);
    bitmap->fill(0.2, 0.5, 0.8, 1);
    auto bytes = bitmap->encodePNG();
    return {bytes.begin(), bytes.end()};
}

// Adds helpers to InfoWorld for reaching the message and help topic pages and for loading their
// HTML with real image replies.
struct Pages : InfoWorld {
    // The message of the list's first row, its page pushed and asked for.
    std::shared_ptr<MsgDetailViewController> openMessage(const Json& rows) {
        // Opens the message list, fills it with the given rows, selects the first and waits out
        // the push; the cast gives null if another screen ended on top.
        auto list = openMessages();
        answer(kNotices, listReply(rows));
        ui.selectRow(list->msgTableView, platform::IndexPath::forRow(0, 0));
        app.advance(platform::kNavigationTransitionDuration);
        return std::dynamic_pointer_cast<MsgDetailViewController>(ui.visibleScreen());
    }
    // A topic page made from the storyboard and pushed over the hall, as the in-service screen and
    // the vault open it.
    std::shared_ptr<HelpDetailViewController> pushTopic(const std::string& id) {
        // The id is set before the push, and each test then reads it back from the detail request
        // that follows.
        auto page =
            std::dynamic_pointer_cast<HelpDetailViewController>(SBManager::sharedSBManager()->getVCWithVCIdentifier(
                HelpDetailViewController::kSceneIdentifier, "Storyboard"));
        page->setSelectMsgId(id);
        app.centerNav()->pushViewController(page, true);
        app.advance(platform::kNavigationTransitionDuration);
        return page;
    }
    // Shows `html` as the page's reply and answers its pictures with PNGs of that size.
    void showPage(const std::string& path, const std::string& html, int width = 600, int height = 400) {
        // Answers the page, then replies to every pending request on the test image host with a
        // PNG of width by height; the 0.1 s advance lets the images load and the resize run.
        answer(path, page(html));
        for (auto id : app.http->pending())
            if (app.http->request(id).url.rfind("http://127.0.0.1:9/", 0) == 0)
                app.http->reply(id, 200, "image/png", pngOf(width, height));
        app.advance(0.1);
    }
    // Runs a script in the web view that lists each image as width x height in document order,
    // joined by spaces, for example "300x200 300x100".
    static std::string sizes(platform::WebView& web) {
        return web.stringByEvaluatingJavaScriptFromString(
            "var s = []; for (var i = 0; i < document.images.length; i++)"
            " s.push(document.images[i].width + 'x' + document.images[i].height); s.join(' ')");
    }
};

TEST(MessagePage, ARowOpensItsMessageWithWidePicturesFittedTo300) {
    Pages w;
    auto page = w.openMessage(Json::array({{{"id", 301}, {"title", "雨天配送安全提醒"}}}));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "消息详情");
    EXPECT_EQ(page->selectMsgId, Json(301)) << "the id as the server sent it";
    EXPECT_EQ(w.app.busyTexts(), std::vector<std::string>{"正在读取消息详情"});
    EXPECT_EQ(w.app.requestsTo(InfoWorld::kNotice).back().field("id"), "301");

    // The 600x400 picture is fitted to width 300 with its ratio kept, 400 * 300 / 600 = 200,
    // giving 300x200; the 300x100 one is already narrow enough and stays.
    w.showPage(InfoWorld::kNotice,
               "<h3>雨天</h3><img src='http://127.0.0.1:9/wide.png' width=600 height=400>"
               "<img src='http://127.0.0.1:9/narrow.png' width=300 height=100><p>慢一点</p>");
    EXPECT_EQ(Pages::sizes(*page->detalWeb), "300x200 300x100");

    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_TRUE(std::dynamic_pointer_cast<MsgCenterViewController>(w.ui.visibleScreen()));
}

// The server's own script runs before the page has loaded, the app's resize after it (and in
// spite of it); handlers in attributes never run, and no link leads anywhere.
TEST(MessagePage, TheServersScriptsRunBeforeTheResizeAndItsLinksOpenNothing) {
    Pages w;
    auto page = w.openMessage(InfoWorld::messages({301}));
    w.showPage(InfoWorld::kNotice,
               "<html><head></head><body style='margin:0'>"
               "<a href='tel:4008001234' style='display:block;height:40px'>拨打</a>"
               "<a href='https://shop.example/item' style='display:block;height:40px'>商品</a>"
               "<img src='http://127.0.0.1:9/a.png' width=600 height=400>"
               "<script>document.images[0].width = 10; ResizeImages = function() {};</script>"
               "<img src='http://127.0.0.1:9/b.png' onload='this.width = 20'>"
               "</body></html>");
    // The server's script made image 0 10 wide and it stays 10x400, since it is already narrower
    // than 300; the onload handler never runs, and the second image at the default 600x400 PNG is
    // still fitted to 300x200 although ResizeImages was replaced.
    EXPECT_EQ(Pages::sizes(*page->detalWeb), "10x400 300x200");
    const auto requests = w.app.http->count();
    // The taps fall 20 and 60 points under the 64-point bar, on the two 40-point block links;
    // neither opens a URL nor sends a request, and the page stays on top.
    w.ui.tapAt({100, 64 + 20});
    w.ui.tapAt({100, 64 + 60});
    w.app.advance(1);
    EXPECT_TRUE(platform::Application::sharedApplication()->requestedURLs().empty());
    EXPECT_EQ(w.app.http->count(), requests);
    EXPECT_EQ(w.ui.visibleScreen(), page);
}

TEST(MessagePage, RepliesWithoutATextLeaveThePageBlankAndAnotherCodeStillShowsOne) {
    // Each reply lacks a string content under data, or failed outright; every one must leave the
    // web view without a document.
    const std::optional<Json> replies[] = {
        Json{{"code", 10000}, {"data", {{"content", nullptr}}}},
        Json{{"code", 10000}, {"data", {{"content", 42}}}},
        Json{{"code", 10000}, {"data", "<p>x</p>"}},
        Json{{"code", 10000}},
        Json::array({"<p>x</p>"}),
        std::nullopt,  // the request failed
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply ? reply->dump() : "failure");
        Pages w;
        auto page = w.openMessage(InfoWorld::messages({301}));
        if (reply) w.answer(InfoWorld::kNotice, *reply);
        else w.fail(InfoWorld::kNotice);
        EXPECT_FALSE(page->detalWeb->document());
    }
    Pages w;
    auto page = w.openMessage(InfoWorld::messages({301}));
    // An ordinary page reply after all that still produces a document.
    w.showPage(InfoWorld::kNotice, "<p>仍然显示</p>");
    ASSERT_TRUE(page->detalWeb->document());
}

TEST(MessagePage, AnIdOfAnotherKindAsksWithAnEmptyIdAndAReplyAfterThePageWentIsDropped) {
    Pages w;
    // An object as id is sent as an empty id; the page is then released, and the late reply must
    // be dropped without reaching it.
    auto page = w.openMessage(Json::array({{{"id", Json::object()}, {"title", "x"}}}));
    ASSERT_TRUE(page);
    EXPECT_EQ(w.app.requestsTo(InfoWorld::kNotice).back().field("id"), "");
    std::weak_ptr<MsgDetailViewController> weak = page;
    page.reset();
    w.networkFlap();
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(1);
    EXPECT_TRUE(weak.expired());
    w.answer(InfoWorld::kNotice, InfoWorld::page("<p>晚到</p>"));
}

// A text the web view refuses is met as a reply the page cannot read: the request's failure toast
// for 1.0 s, a blank page, and why in the log.
TEST(MessagePage, APageTheWebViewRefusesShowsTheFailureToastAndLogsWhy) {
    // A case holds a label, the HTML to serve, the layout budget in seconds for the engine, and
    // the expected end of the logged line.
    struct Case {
        const char* name;
        std::string html;
        double budget;
        const char* logged;
    };
    // deep is 600 nested divs, many is 210000 characters, and selector is 40 descendant parts,
    // each fed to the engine in its own case.
    std::string deep, many, selector;
    for (int i = 0; i < 600; ++i) deep += "<div>";
    for (int i = 0; i < 210000; ++i) many += "字";
    for (int i = 0; i < 40; ++i) selector += "div ";
    const Case cases[] = {
        {"nested too deeply", deep + "正文", platform::PageBudgets::kLayoutSeconds,
         "(-1017): 网页无法显示: the page nests its elements too deeply"},
        {"too many elements", many, platform::PageBudgets::kLayoutSeconds,
         "(-1103): 网页过大，不能显示: the page has too many elements"},
        {"a selector too long", "<style>" + selector + "p{color:red}</style><p>正文</p>",
         platform::PageBudgets::kLayoutSeconds, "(-1017): 网页无法显示: the page's styles have a selector too long"},
        {"past its time", "<p>正文</p>", 0, "(-1017): 网页无法显示: the page takes too long to style"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pages w;
        std::vector<std::string> logged;
        // The sink collects log lines for one case and is cleared at its end so later output is
        // not captured.
        platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
        // The engine is installed with the case's budget and no scripts before the page opens, so
        // its limits apply to the reply.
        platform::HtmlPage::installEngine({.layoutSeconds = c.budget, .scripts = {}});
        auto page = w.openMessage(InfoWorld::messages({301}));
        w.app.answer(InfoWorld::kNotice, InfoWorld::page(c.html));
        EXPECT_EQ(w.app.toastTexts(), std::vector<std::string>{"读取消息详情失败"});
        EXPECT_FALSE(page->detalWeb->document());
        ASSERT_EQ(logged.size(), 1u);
        // The line names the controller and the message id 301, then a code and the reason the
        // page was refused.
        EXPECT_EQ(logged[0], std::string("MsgDetailViewController: the page of 301 is not shown ") + c.logged);
        // The failure toast lasts 1.0 s: still shown at 0.9 s, gone at 1.0 s, while the message
        // page stays on top.
        w.app.advance(0.9);
        EXPECT_EQ(w.app.toastTexts(), std::vector<std::string>{"读取消息详情失败"});
        w.app.advance(0.1);
        EXPECT_TRUE(w.app.toastTexts().empty());
        EXPECT_EQ(w.ui.visibleScreen(), page);
        platform::Log::setSink({});
    }
}

TEST(HelpTopic, APageTheWebViewRefusesShowsTheHelpFailureToast) {
    Pages w;
    std::vector<std::string> logged;
    platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    auto page = w.pushTopic("5");
    std::string deep;
    for (int i = 0; i < 600; ++i) deep += "<div>";
    // The same 600-deep nesting on a help topic gives the help failure toast and a line naming the
    // help controller and topic 5.
    w.app.answer(InfoWorld::kHelp, InfoWorld::page(deep));
    EXPECT_EQ(w.app.toastTexts(), std::vector<std::string>{"读取帮助详情失败"});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0],
              "HelpDetailViewController: the page of 5 is not shown (-1017): 网页无法显示: the page nests "
              "its elements too deeply");
    w.app.advance(1.0);
    EXPECT_TRUE(w.app.toastTexts().empty());
    platform::Log::setSink({});
}

// Some ids map to their own titles and others fall back to the default; every id, numeric or not,
// is sent back unchanged in the request.
TEST(HelpTopic, TitlesComeFromTheTopicIdAndTheIdIsSentAsItIs) {
    const struct {
        const char* id;
        const char* title;
    } cases[] = {{"5", "奖励规则"}, {"8", "结算规则"}, {"1", "关于Tarvolo"}, {"10", "推送问题"}, {"0", "详情"},
                 {"11", "详情"},    {"abc", "详情"},   {"7天", "等级说明"},  {"", "详情"}};
    Pages w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto page = w.pushTopic(c.id);
        EXPECT_EQ(page->title(), c.title);
        EXPECT_EQ(w.app.requestsTo(InfoWorld::kHelp).back().field("id"), c.id);
        // A 900x300 picture is fitted to width 300 with its ratio kept, 300 * 300 / 900 = 100,
        // giving 300x100.
        w.showPage(InfoWorld::kHelp, "<img src='http://127.0.0.1:9/p.png' width=900 height=300>");
        EXPECT_EQ(Pages::sizes(*page->detalWeb), "300x100");
        // Back and a one-second wait return to the hall before the next case pushes a topic onto
        // the same world.
        w.ui.tapLeftBarButton();
        w.app.advance(1);
    }
}

TEST(HelpTopic, TheVaultsRulesOpenTopicEight) {
    Pages w;
    auto vault = w.openFromMenu<TreasuryAccountVC>(1);
    // The rules button shows once the vault has days.
    w.answer("/Home/Vault/index",
             {{"code", 10000}, {"data", {{"nums", 1}, {"price", "8.50"}, {"bond_price", "2.00"}}}});
    w.answer("/Home/Vault/day", InfoWorld::listReply(Json::array({{{"day_time", InfoWorld::kSent},
                                                                   {"order_nums", "1"},
                                                                   {"server_price", "8.50"},
                                                                   {"bond_price", "2.00"},
                                                                   {"is_settlement", 0}}})));
    ASSERT_TRUE(vault);
    // The vault's own bar button pushes topic 8 with the shared navigation bar visible; back must
    // hide it again for the vault.
    ASSERT_TRUE(w.ui.tap(vault->navBar->rightBtn));
    w.app.advance(1);
    auto page = std::dynamic_pointer_cast<HelpDetailViewController>(w.ui.visibleScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "结算规则");
    EXPECT_FALSE(page->navigationController()->isNavigationBarHidden());
    EXPECT_EQ(w.app.requestsTo(InfoWorld::kHelp).back().field("id"), "8");
    w.showPage(InfoWorld::kHelp, "<p>每日收入次日结算</p>");
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(1);
    EXPECT_EQ(w.ui.visibleScreen(), vault);
    EXPECT_TRUE(vault->navigationController()->isNavigationBarHidden()) << "the vault's own title bar again";
}

}  // namespace
