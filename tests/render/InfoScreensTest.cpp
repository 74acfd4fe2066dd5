// The message centre, the help centre, feedback and the about page as a courier sees them, one
// picture for each state that looks different. Replies are scripted with fixed dates.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/foundation/Device.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "tests/info/InfoWorld.h"
#include "tests/render/ReferenceImage.h"

using info_test::InfoWorld;
using platform::Json;

namespace {

// The sandbox's message picture: 600 x 400 pixels, twice as wide as a page may show it.
std::string noticePicture() {
    // The PNG file is read whole as bytes; a file that cannot be opened gives an empty string.
    std::ifstream in(std::string(COURIER_SOURCE_DIR) + "/resources/sandbox/pictures/notice.png", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An InfoWorld whose launch installs the text measurer. Its `matches` settles the app before
// rendering, then fails on any character without a glyph before comparing with the reference
// picture.
class Screens : public InfoWorld {
public:
    static Options options() {
        Options o = defaultOptions();
        o.beforeLaunch = [](testing_support::AppHarness&) { platform::TextLayout::installMeasurer(); };
        return o;
    }
    Screens() : InfoWorld(options()) {}
    // Options passed in replace the default `beforeLaunch`, so a caller must install the measurer
    // itself, as MessagesOnAnIPod does.
    explicit Screens(Options o) : InfoWorld(std::move(o)) {}

    ::testing::AssertionResult matches(const std::string& name) {
        app.settle();
        auto frame = renderer.renderScreen();
        if (renderer.stats().unknownGlyphs != 0)
            return ::testing::AssertionFailure()
                   << name << ": " << renderer.stats().unknownGlyphs << " characters without a glyph";
        return render_test::matchesReference(*frame, name);
    }

    platform::Renderer renderer;
};

TEST(InfoScreens, MessagesTheirPageAndNone) {
    Screens s;
    auto list = s.openMessages();
    ASSERT_TRUE(list);
    // Three notices dated at the send time, 3 days earlier and 40 days earlier (86400 seconds a
    // day). The second title is long enough to test how a row handles it.
    s.answer(InfoWorld::kNotices,
             InfoWorld::listReply(Json::array(
                 {{{"id", 303}, {"title", "雨天配送安全提醒"}, {"addtime", InfoWorld::kSent}},
                  {{"id", 302},
                   {"title", "关于保证金结算时间调整的通知，请各位服务者注意查收每月的结算明细"},
                   {"addtime", InfoWorld::kSent - 3 * 86400}},
                  {{"id", 301}, {"title", "春节期间配送奖励说明"}, {"addtime", InfoWorld::kSent - 40 * 86400}}})));
    EXPECT_TRUE(s.matches("messages"));

    // Advancing after the tap lets the page's request go out, so `answer` finds it pending.
    s.ui.selectRow(list->msgTableView, platform::IndexPath::forRow(0, 0));
    s.app.advance(1);
    s.answer(InfoWorld::kNotice,
             InfoWorld::page("<h3>雨天配送安全提醒</h3><p>近期多雨，请服务者注意骑行安全，订单超时不计入考核。</p>"
                             "<img src=\"http://127.0.0.1:9/notice.png\" width=\"600\" height=\"400\">"
                             "<p>路面湿滑，转弯减速。</p>"));
    // The picture request is answered only after the page, using the real 600 x 400 file; the
    // short advance lets it be drawn.
    s.app.http->reply(*s.app.http->findPending("/notice.png"), 200, "image/png", noticePicture());
    s.app.advance(0.1);
    EXPECT_TRUE(s.matches("message_page"));

    // Back on the list, a pull on the header reloads it. An empty array is answered, so the list's
    // empty state is shown.
    s.ui.tapLeftBarButton();
    s.app.advance(1);
    s.ui.pullHeader(list->msgTableView);
    s.answer(InfoWorld::kNotices, InfoWorld::listReply(Json::array()));
    EXPECT_TRUE(s.matches("messages_empty"));
}

// An iPod lays the list out from under the bars: the first message right under them.
TEST(InfoScreens, MessagesOnAnIPod) {
    // The copied options get a new `beforeLaunch` that repeats the measurer install and also sets
    // the device model before launch.
    Screens::Options o = Screens::options();
    o.beforeLaunch = [](testing_support::AppHarness&) {
        platform::TextLayout::installMeasurer();
        platform::Device::current()->setModel("iPod touch");
    };
    Screens s(o);
    auto list = s.openMessages();
    ASSERT_TRUE(list);
    s.answer(InfoWorld::kNotices,
             InfoWorld::listReply(Json::array(
                 {{{"id", 303}, {"title", "雨天配送安全提醒"}, {"addtime", InfoWorld::kSent}},
                  {{"id", 301}, {"title", "春节期间配送奖励说明"}, {"addtime", InfoWorld::kSent - 40 * 86400}}})));
    EXPECT_TRUE(s.matches("messages_ipod"));
}

TEST(InfoScreens, HelpTopicsAndATopic) {
    Screens s;
    auto help = s.openHelp();
    ASSERT_TRUE(help);
    // Ten topics are listed; row index 4 is the fifth topic.
    s.answer(InfoWorld::kHelpList, InfoWorld::listReply(InfoWorld::topics(10)));
    EXPECT_TRUE(s.matches("help"));

    s.ui.selectRow(help->msgTableView, platform::IndexPath::forRow(4, 0));
    s.app.advance(1);
    s.answer(InfoWorld::kHelp, InfoWorld::page("<p>高峰时段与夜间订单享有额外补贴，补贴随订单收入一起结算。</p>"
                                               "<ul><li>午高峰 11:00—13:00</li><li>夜间 21:00 以后</li></ul>"));
    EXPECT_TRUE(s.matches("help_topic"));
}

TEST(InfoScreens, FeedbackTypedAndRefused) {
    Screens s;
    auto page = s.openFeedback();
    ASSERT_TRUE(page);
    ASSERT_TRUE(s.ui.type(page->content, "希望增加夜间订单"));
    EXPECT_TRUE(s.matches("feedback"));

    // The field is emptied directly, so submitting shows the refusal of empty feedback.
    page->content->setText("");
    s.ui.tap(page->submitBtn);
    s.app.advance(0.5);
    EXPECT_TRUE(s.matches("feedback_empty"));
}

TEST(InfoScreens, AboutWithItsLogoutQuestion) {
    Screens s;
    auto page = s.openAbout();
    ASSERT_TRUE(page);
    EXPECT_TRUE(s.matches("about"));

    // The right bar button raises the logout question; half a second lets the alert present before
    // the picture.
    s.ui.tapRightBarButton();
    s.app.advance(0.5);
    EXPECT_TRUE(s.matches("about_logout"));
}

}  // namespace
