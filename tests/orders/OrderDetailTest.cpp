// The detail page of a finished order: its one request, the lines it builds from the order, the
// remark row, replies of other shapes, and the way back.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "orders/OrderDetailViewController.h"
#include "orders/StartViewController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"
#include "tests/orders/FinishedOrdersWorld.h"
#include "util/ImageCache.h"
#include "util/ViewGeometry.h"

using orders_test::FinishedOrdersWorld;
using platform::Json;
using testing::ElementsAre;

namespace {

// Fixture for the detail page. The helpers collect a block's labels, their texts and its separator
// tops in subview order.
struct DetailWorld : FinishedOrdersWorld {
    std::shared_ptr<OrderDetailViewController> page;

    // The page opened for an order and answered with `record`.
    void show(const Json& record) {
        // Uses the record's order_id, or "9001" when the record has none, so that the request and
        // the reply match.
        page = pushDetail(record.value("order_id", Json("9001")));
        answerOrder(record);
    }

    // The labels inside a block, top to bottom, left to right.
    static std::vector<std::shared_ptr<platform::Label>> labelsIn(const platform::View& block) {
        // Only direct subviews that are labels are collected, in subview order; deeper views are
        // ignored.
        std::vector<std::shared_ptr<platform::Label>> labels;
        for (const auto& v : block.subviews())
            if (auto label = std::dynamic_pointer_cast<platform::Label>(v)) labels.push_back(label);
        return labels;
    }
    static std::vector<std::string> textsIn(const platform::View& block) {
        std::vector<std::string> texts;
        for (const auto& label : labelsIn(block)) texts.push_back(label->text());
        return texts;
    }
    // Separators of a block, by their tops.
    static std::vector<double> separatorTops(const platform::View& block) {
        std::vector<double> tops;
        for (const auto& v : block.subviews())
            if (auto line = std::dynamic_pointer_cast<platform::ImageView>(v)) {
                EXPECT_EQ(line->image().name(), "gray_ horizontal_split");
                EXPECT_EQ(line->frame().width(), block.frame().width());
                tops.push_back(line->frame().y());
            }
        return tops;
    }
};

// Takes the record by value, so the fixture order is left untouched while one key is replaced.
Json with(Json record, const std::string& key, const Json& value) {
    record[key] = value;
    return record;
}

// Phones are "1355100000" followed by i + 1, so count 2 gives 13551000001 and 13551000002.
Json goods(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) list.push_back({{"phone", "1355100000" + std::to_string(i + 1)}});
    return list;
}

}  // namespace

TEST(OrderDetail, AsksForTheOrderOnceAndFillsThePage) {
    DetailWorld w;
    // The day list is shown first, so the page is pushed over it as in use.
    w.presentDayList();
    w.page = w.pushDetail("9001");
    ASSERT_TRUE(w.page);
    EXPECT_EQ(w.page->title(), "订单详情");
    EXPECT_EQ(w.ui.visibleScreen(), w.page);
    auto asked = w.app.requestsTo(FinishedOrdersWorld::kViewOrder);
    ASSERT_EQ(asked.size(), 1u);
    // The URL is kOrderBase plus the viewOrder path. user_id "7" comes from the world's signed-in
    // user.
    EXPECT_EQ(asked[0].url, std::string(testing_support::AppHarness::kOrderBase) + "/Home/ServerOrder/viewOrder");
    EXPECT_EQ(asked[0].field("order_id"), "9001");
    EXPECT_EQ(asked[0].field("user_id"), "7");
    // The busy text shows while the request is pending and clears once the answer arrives.
    EXPECT_THAT(w.app.busyTexts(), ElementsAre(OrderDetailViewController::kBusyText));

    w.answerOrder(FinishedOrdersWorld::order("9001"));
    EXPECT_TRUE(w.app.busyTexts().empty());
    EXPECT_EQ(w.page->orderIDLabel->text(), "订单编号   9001");
    EXPECT_EQ(w.page->ReleaseTimeLabel->text(), "25/01/14 10:20");
    EXPECT_EQ(w.page->finishTimeLabel->text(), "完成时间   25/01/14 10:45");
    EXPECT_EQ(w.page->merchantNameLabel->text(), "川味小馆");
    EXPECT_EQ(w.page->merchantAddressLabel->text(), "成都市青羊区人民中路一段18号");
    EXPECT_EQ(w.page->baseIncomeLabel->text(), "￥8.0");
    EXPECT_EQ(w.page->totalLabel->text(), "￥10.00");
    EXPECT_THAT(DetailWorld::textsIn(*w.page->rewardsView), ElementsAre("高峰补贴", "￥2.00"));
    EXPECT_FALSE(w.page->hintView->isHidden());
    EXPECT_EQ(w.page->hintLabel->text(), "少放辣，到楼下打电话");
    EXPECT_THAT(DetailWorld::textsIn(*w.page->customDetailView),
                ElementsAre("联系电话 13551000001", "送货地址 成都市青羊区长顺上街126号"));
    EXPECT_EQ(w.page->orderDict()["order_id"], "9001");

    // The whole page scrolls: the base view ends with the customers' lines.
    w.app.settle();
    // After layout, the base view's height constraint equals the bottom of the customer block, and
    // the scroll content takes that height.
    EXPECT_EQ(w.page->baseViewHeight->constant(), bottomS(*w.page->customDetailView));
    EXPECT_EQ(w.page->scrollView->contentSize().height, w.page->baseViewHeight->constant());

    // Coming back to the page asks nothing again.
    w.page->navigationController()->pushViewController(std::make_shared<platform::ViewController>(), false);
    w.page->navigationController()->popViewControllerAnimated(false);
    w.app.settle();
    EXPECT_EQ(w.app.requestsTo(FinishedOrdersWorld::kViewOrder).size(), 1u);
}

// A subsidy block of n lines has a height of 41·n + 1 (42 for one, 83 for two) and 0 for none.
// Input that is not a list counts as none.
TEST(OrderDetail, SubsidyLinesAndTheirHeight) {
    struct Case {
        const char* what;
        Json subsidies;
        double height;
        std::vector<std::string> texts;
        std::vector<bool> titleRed;
    };
    const Case cases[] = {
        {"none", Json::array(), 0, {}, {}},
        {"not a list", {{"title", "高峰补贴"}}, 0, {}, {}},
        {"null", nullptr, 0, {}, {}},
        {"one", Json::array({{{"title", "高峰补贴"}, {"price", "2.00"}}}), 42, {"高峰补贴", "￥2.00"}, {false}},
        {"two, the first a deposit",
         Json::array({{{"title", "保证金返还"}, {"price", 1.5}}, {{"title", "夜间补贴"}, {"price", "1.50"}}}),
         83,
         {"保证金返还", "￥1.5", "夜间补贴", "￥1.50"},
         {true, false}},
        {"odd items", Json::array({"x", {{"title", nullptr}, {"price", Json::array()}}}), 83, {"", "￥", "", "￥"}, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DetailWorld w;
        w.show(with(FinishedOrdersWorld::order("9001"), "subsidies", c.subsidies));
        EXPECT_EQ(w.page->rewardsViewHeight->constant(), c.height);
        EXPECT_EQ(DetailWorld::textsIn(*w.page->rewardsView), c.texts);
        const auto labels = DetailWorld::labelsIn(*w.page->rewardsView);
        for (std::size_t line = 0; line < c.titleRed.size(); ++line) {
            const auto& title = labels.at(2 * line);
            const auto& price = labels.at(2 * line + 1);
            const double y = 41.0 * static_cast<double>(line);
            EXPECT_EQ(title->frame(), platform::Rect(10, y, 100, 40));
            EXPECT_EQ(price->frame(), platform::Rect(320 - 10 - 100, y, 100, 40));
            EXPECT_EQ(title->textColor() == platform::Color::red(), c.titleRed[line]);
            EXPECT_EQ(price->textColor(), platform::Color::red());
            EXPECT_EQ(price->textAlignment(), platform::TextAlignment::Right);
        }
        std::vector<double> tops;
        // Each separator lies just under its line, so two lines give tops 40 and 81.
        for (std::size_t line = 0; line < c.titleRed.size(); ++line) tops.push_back(41.0 * static_cast<double>(line) + 40);
        EXPECT_EQ(DetailWorld::separatorTops(*w.page->rewardsView), tops);
        w.app.settle();
        EXPECT_EQ(w.page->rewardsView->frame().height(), c.height);
        // The total block starts where the subsidy block ends, so a zero-height block pulls it up
        // fully.
        EXPECT_EQ(w.page->totalView->frame().y(), bottomS(*w.page->rewardsView));
    }
}

// The customer block holds one 41-high line per label with no extra point. One good gets a phone
// line and an address line (82); more goods get phone lines only.
TEST(OrderDetail, CustomerLinesWithTheAddressForASingleDelivery) {
    struct Case {
        const char* what;
        Json goods;
        double height;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"no goods", Json::array(), 0, {}},
        {"goods null", nullptr, 0, {}},
        {"goods a text", "13551000001", 0, {}},
        {"one", goods(1), 82, {"联系电话 13551000001", "送货地址 成都市青羊区长顺上街126号"}},
        {"two", goods(2), 82, {"联系电话 13551000001", "联系电话 13551000002"}},
        {"three", goods(3), 123, {"联系电话 13551000001", "联系电话 13551000002", "联系电话 13551000003"}},
        {"one that is not a record", Json::array({42}), 82, {"联系电话 ", "送货地址 成都市青羊区长顺上街126号"}},
        {"a number as the phone", Json::array({{{"phone", 13551000009LL}}}), 82,
         {"联系电话 13551000009", "送货地址 成都市青羊区长顺上街126号"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DetailWorld w;
        w.show(with(FinishedOrdersWorld::order("9001"), "goods", c.goods));
        EXPECT_EQ(w.page->customDetailViewHeight->constant(), c.height);
        EXPECT_EQ(DetailWorld::textsIn(*w.page->customDetailView), c.texts);
        const auto labels = DetailWorld::labelsIn(*w.page->customDetailView);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const bool address = platform::hasPrefix(labels[i]->text(), "送货地址");
            EXPECT_EQ(labels[i]->frame(), platform::Rect(10, 41.0 * static_cast<double>(i), address ? 300 : 200, 40));
        }
        // One separator for every label.
        EXPECT_EQ(DetailWorld::separatorTops(*w.page->customDetailView).size(), labels.size());
        w.app.settle();
        EXPECT_EQ(w.page->customDetailView->frame().height(), c.height);
    }
}

// Addresses are counted in user-perceived characters. Up to 17 are kept whole, and 18 or more are
// cut to the first 16.
TEST(OrderDetail, TheAddressIsCutByCharactersAsAPersonSeesThem) {
    const std::string family = "👨‍👩‍👧";     // one character of five code points
    const std::string accented = "e\u0301";  // one character of two
    struct Case {
        const char* what;
        Json address;
        std::string shown;
    };
    const Case cases[] = {
        {"17 characters stay whole", "成都市青羊区东城根上街88号3栋2", "成都市青羊区东城根上街88号3栋2"},
        {"18 keep their first 16", "成都市青羊区东城根上街88号3栋2单", "成都市青羊区东城根上街88号3栋"},
        {"a long one", "成都市青羊区东城根上街88号3栋2单元", "成都市青羊区东城根上街88号3栋"},
        {"17 with a family among them", "成都市青" + family + "区东城根上街88号3栋2", "成都市青" + family + "区东城根上街88号3栋2"},
        {"18 with an accent keep it whole", "成都" + accented + "青羊区东城根上街88号3栋2单",
         "成都" + accented + "青羊区东城根上街88号3栋"},
        {"a family at the cut is kept whole", "成都市青羊区东城根上街88号3" + family + "2单", "成都市青羊区东城根上街88号3" + family},
        {"null", nullptr, ""},
        {"a number", 12, "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // addressLine takes a pointer. Null, like a null value, leaves only the prefix and its
        // space, while a number is written out.
        EXPECT_EQ(OrderDetailViewController::addressLine(&c.address), "送货地址 " + c.shown);
    }
    EXPECT_EQ(OrderDetailViewController::addressLine(nullptr), "送货地址 ");
}

// A remark shows only for text that is not empty, or for a number. The customer block's top is 103
// with a remark and 10 without, so the page is 93 shorter.
TEST(OrderDetail, WithoutARemarkTheCustomersMoveUpBy93) {
    struct Case {
        const char* what;
        Json remarks;
        bool shown;
    };
    const Case cases[] = {{"null", nullptr, false}, {"empty", "", false}, {"a list", Json::array({"x"}), false},
                          {"a remark", "放门卫处", true}, {"a number", 5, true}};
    double withRemark = 0;
    double without = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DetailWorld w;
        w.show(with(FinishedOrdersWorld::order("9001"), "remarks", c.remarks));
        w.app.settle();
        EXPECT_EQ(w.page->hintView->isHidden(), !c.shown);
        EXPECT_EQ(w.page->customViewTop->constant(), c.shown ? 103 : 10);
        EXPECT_EQ(w.page->customDetailView->frame().y(), bottomS(*w.page->totalView) + (c.shown ? 103 : 10));
        if (c.shown) {
            // The hint label shows platform::description of the value, so a number remark is
            // written as text.
            EXPECT_EQ(w.page->hintLabel->text(), platform::description(&c.remarks));
        }
        (c.shown ? withRemark : without) = w.page->baseViewHeight->constant();
    }
    // 103 − 10 = 93, and only that gap changes the base view's height.
    EXPECT_EQ(withRemark - without, 93);
}

TEST(OrderDetail, TimesAndAmounts) {
    struct Case {
        const char* what;
        const char* key;
        Json value;
        // A plain function pointer that picks the label to read. The captureless lambdas below
        // convert to it.
        const platform::Label* (*label)(const OrderDetailViewController&);
        std::string text;
    };
    auto release = [](const OrderDetailViewController& p) -> const platform::Label* { return p.ReleaseTimeLabel.get(); };
    auto finish = [](const OrderDetailViewController& p) -> const platform::Label* { return p.finishTimeLabel.get(); };
    auto basics = [](const OrderDetailViewController& p) -> const platform::Label* { return p.baseIncomeLabel.get(); };
    auto total = [](const OrderDetailViewController& p) -> const platform::Label* { return p.totalLabel.get(); };
    auto number = [](const OrderDetailViewController& p) -> const platform::Label* { return p.orderIDLabel.get(); };
    const Case cases[] = {
        {"payment past 2038", "pay_time", 2200000000LL, release, "39/09/19 07:06"},
        {"completion past 2038", "finish_time", 2214178200LL, finish, "完成时间   40/03/01 09:30"},
        {"time as text", "pay_time", "1736821200", release, "25/01/14 10:20"},
        {"time null", "pay_time", nullptr, release, ""},
        {"time not a number", "finish_time", "昨天", finish, "完成时间   "},
        {"basic income 12", "basics_price", 12, basics, "￥12.0"},
        {"basic income as text", "basics_price", "6.5", basics, "￥6.5"},
        {"basic income null", "basics_price", nullptr, basics, ""},
        {"total as number", "server_price", 12.5, total, "￥12.5"},
        {"total null", "server_price", nullptr, total, ""},
        {"number as number", "order_id", 9001, number, "订单编号   9001"},
        {"number a list", "order_id", Json::array({1}), number, "订单编号   "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DetailWorld w;
        w.show(with(FinishedOrdersWorld::order("9001"), c.key, c.value));
        EXPECT_EQ(c.label(*w.page)->text(), c.text);
    }
}

// Each reply that carries no order record leaves the labels and blocks unfilled, yet still clears
// the busy text.
TEST(OrderDetail, RepliesWithoutAnOrderLeaveThePageAsItWas) {
    struct Case {
        const char* what;
        std::function<void(DetailWorld&)> reply;
    };
    const Case cases[] = {
        {"another code", [](DetailWorld& w) { w.app.answer(FinishedOrdersWorld::kViewOrder, {{"code", 10001}, {"msg", "订单不存在"}}); }},
        {"data a text", [](DetailWorld& w) { w.app.answer(FinishedOrdersWorld::kViewOrder, {{"code", 10000}, {"data", "9001"}}); }},
        {"data a list",
         [](DetailWorld& w) { w.app.answer(FinishedOrdersWorld::kViewOrder, {{"code", "10000"}, {"data", Json::array()}}); }},
        {"a failed request", [](DetailWorld& w) { w.app.http->fail(*w.app.http->findPending(FinishedOrdersWorld::kViewOrder)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DetailWorld w;
        w.page = w.pushDetail("9001");
        c.reply(w);
        w.app.settle();
        // With no spaces after it, the label still holds its initial text.
        EXPECT_EQ(w.page->orderIDLabel->text(), "订单编号");
        EXPECT_EQ(w.page->rewardsViewHeight->constant(), 0);
        EXPECT_TRUE(w.page->customDetailView->subviews().empty());
        EXPECT_TRUE(w.page->orderDict().is_null());
        EXPECT_TRUE(w.app.busyTexts().empty());
    }
}

// Only dialable characters are kept for the tel link. Spaces and the letters of "ext=" are
// dropped, while +, - and ; stay, so "028 8765;ext=12" becomes "0288765;12".
TEST(OrderDetail, TheMerchantIsDialledWithItsDialableCharactersOnly) {
    struct Case {
        Json phone;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"+86 139-0800 1001", {"tel://+86139-08001001"}},
        {13908001001LL, {"tel://13908001001"}},
        {"028 8765;ext=12", {"tel://0288765;12"}},
        {nullptr, {}},
        {"商家电话", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone.dump());
        DetailWorld w;
        w.show(with(FinishedOrdersWorld::order("9001"), "user_phone", c.phone));
        ASSERT_TRUE(w.ui.tapText("联系商家"));
        EXPECT_EQ(platform::Application::sharedApplication()->requestedURLs(), c.opened);
    }
}

// A plain page pops one level. With ifBackToHall set as "1", 1 or "01", back returns to the hall.
TEST(OrderDetail, BackPopsOnePageOrReturnsToTheHallAfterADelivery) {
    {
        SCOPED_TRACE("from the history or the vault: one page back");
        DetailWorld w;
        auto below = std::make_shared<platform::ViewController>();
        w.app.centerNav()->pushViewController(below, false);
        w.show(FinishedOrdersWorld::order("9001"));
        ASSERT_TRUE(w.ui.tapLeftBarButton());
        w.app.advance(platform::kNavigationTransitionDuration);
        EXPECT_EQ(w.ui.visibleScreen(), below);
    }
    for (const Json& flag : {Json("1"), Json(1), Json("01")}) {
        SCOPED_TRACE("after a delivery, ifBackToHall " + flag.dump());
        DetailWorld w;
        // The in-service screen lies between the hall and the page.
        w.app.centerNav()->pushViewController(std::make_shared<platform::ViewController>(), false);
        // The flag is passed with the push. Returning to the hall removes both pages, so only the
        // root stays.
        w.page = w.pushDetail("9001", flag);
        w.answerOrder(FinishedOrdersWorld::order("9001"));
        ASSERT_TRUE(w.ui.tapLeftBarButton());
        w.app.advance(platform::kNavigationTransitionDuration);
        EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
        EXPECT_EQ(w.app.centerNav()->viewControllers().size(), 1u);
    }
    {
        // A page presented in its own navigation controller, with the flag set, has no hall below
        // it, so back dismisses the presentation.
        SCOPED_TRACE("after a delivery, with no hall below: the page's presentation ends");
        DetailWorld w;
        auto page = std::make_shared<OrderDetailViewController>();
        page->setValueForKey("1", "ifBackToHall");
        w.app.centerNav()->presentViewController(platform::NavigationController::withRoot(page), false);
        w.app.settle();
        ASSERT_EQ(w.ui.visibleScreen(), page);
        ASSERT_TRUE(w.ui.tapLeftBarButton());
        w.app.advance(platform::kModalTransitionDuration);
        EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
    }
}

// The page shows the bar while it is on top. Leaving restores whatever hidden state the screen
// below had.
TEST(OrderDetail, LeavingGivesTheScreenBelowItsBarAsItHadIt) {
    for (const bool hiddenBelow : {false, true}) {
        SCOPED_TRACE(hiddenBelow ? "a screen that draws its own title bar" : "the hall");
        DetailWorld w;
        auto nav = w.app.centerNav();
        nav->setNavigationBarHidden(hiddenBelow, false);
        w.show(FinishedOrdersWorld::order("9001"));
        EXPECT_FALSE(nav->isNavigationBarHidden());
        ASSERT_TRUE(w.ui.tapLeftBarButton());
        w.app.advance(platform::kNavigationTransitionDuration);
        EXPECT_EQ(nav->isNavigationBarHidden(), hiddenBelow);
    }
}

TEST(OrderDetail, AReplyAfterThePageHasGoneChangesNothing) {
    DetailWorld w;
    // The weak pointer lets the test check that the page is released before its answer arrives.
    std::weak_ptr<OrderDetailViewController> gone = w.pushDetail("9001");
    ASSERT_TRUE(w.ui.tapLeftBarButton());
    w.app.advance(platform::kNavigationTransitionDuration);
    EXPECT_TRUE(gone.expired()) << "a page that was left is released";
    // A late answer to the released page must not change screens or show a toast.
    w.app.answer(FinishedOrdersWorld::kViewOrder, {{"code", 10000}, {"data", FinishedOrdersWorld::order("9001")}});
    w.app.advance(1);
    EXPECT_TRUE(w.ui.visibleScreenAs<StartViewController>());
    EXPECT_TRUE(w.app.toastTexts().empty());
}

// The order number is kept as text: leading zeros stay, a number is written out, and null becomes
// empty. The request sends the same text.
TEST(OrderDetail, KeysKeepTheOrderNumberAsText) {
    struct Case {
        Json given;
        std::string kept;
    };
    const Case cases[] = {{"009001", "009001"}, {9001, "9001"}, {"A-17", "A-17"}, {nullptr, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.dump());
        DetailWorld w;
        auto page = w.pushDetail(c.given);
        EXPECT_EQ(page->orderID(), c.kept);
        EXPECT_EQ(w.app.requestsTo(FinishedOrdersWorld::kViewOrder).back().field("order_id"), c.kept);
    }
}

TEST(OrderDetail, ServerHeadPicturesComeFromTheCache) {
    DetailWorld w;
    auto page = std::make_shared<OrderDetailViewController>();
    // With no URL the result is an empty image.
    EXPECT_TRUE(page->setNewsHeadImage(std::nullopt).isEmpty());
    const std::string url = "http://img.example/p/head.png";
    auto png = platform::Image::named("map_ico_return").pngRepresentation();
    ASSERT_FALSE(png.empty());
    // The scripted reply serves a real PNG, so a successful load can be told apart from an empty
    // image.
    w.app.http->respondTo(url, testing_support::ScriptedHttpClient::makeResult(200, "image/png",
                                                                                std::string(png.begin(), png.end())));
    EXPECT_FALSE(page->setNewsHeadImage(url).isEmpty());
    // A loaded picture is stored under the "serverHead" path for its URL.
    EXPECT_TRUE(ImageCache::readCached(ImageCache::pathForUrl("serverHead", url))) << "stored for the next time";
    // A URL with no scripted reply yields an empty image.
    EXPECT_TRUE(page->setNewsHeadImage(std::string("http://img.example/p/missing.png")).isEmpty());
}
