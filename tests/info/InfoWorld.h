#pragma once
#include <memory>
#include <string>
#include <vector>

#include "info/AboutUsViewController.h"
#include "info/FeedbackViewController.h"
#include "info/HelpCenterViewController.h"
#include "info/HelpDetailViewController.h"
#include "info/MsgCenterViewController.h"
#include "info/MsgDetailViewController.h"
#include "platform/foundation/Value.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/ui/NavigationController.h"
#include "tests/menu/MenuWorld.h"

namespace info_test {

// An approved courier's hall with the information screens one or two taps away: the message centre
// behind the hall's message button, feedback, help and about behind the menu's last three rows.
// Their requests wait for the test.
class InfoWorld : public menu_test::MenuWorld {
public:
    static constexpr const char* kNotices = "/Home/Notice/lists";
    static constexpr const char* kNotice = "/Home/Notice/views";
    static constexpr const char* kHelpList = "/Home/Index/helpCategory";
    static constexpr const char* kHelp = "/Home/Index/help";
    static constexpr const char* kFeedback = "/UserCenter/Index/addAdvice";
    static constexpr const char* kPushToken = "/UserCenter/Index/pushtoken";
    static constexpr long kFeedbackRow = 3;
    static constexpr long kHelpRow = 4;
    static constexpr long kAboutRow = 5;
    // 2016-01-02 10:00 in Shanghai.
    static constexpr std::int64_t kSent = 1451700000;

    using menu_test::MenuWorld::MenuWorld;

    // The hall's message button, and the push's end; the first page waits.
    std::shared_ptr<MsgCenterViewController> openMessages() {
        ui.tapRightBarButton();
        app.advance(platform::kNavigationTransitionDuration);
        return std::dynamic_pointer_cast<MsgCenterViewController>(ui.visibleScreen());
    }
    std::shared_ptr<FeedbackViewController> openFeedback() {
        return openFromMenu<FeedbackViewController>(kFeedbackRow);
    }
    std::shared_ptr<HelpCenterViewController> openHelp() { return openFromMenu<HelpCenterViewController>(kHelpRow); }
    std::shared_ptr<AboutUsViewController> openAbout() { return openFromMenu<AboutUsViewController>(kAboutRow); }

    // Answers the oldest waiting request to `path` and lets its busy overlay and toasts go.
    void answer(const std::string& path, const platform::Json& reply) {
        app.answer(path, reply);
        app.advance(1.5);
    }
    void fail(const std::string& path) {
        app.http->fail(*app.http->findPending(path));
        app.advance(1.5);
    }
    // The network drops and comes back: the busy overlays go with it, so that the courier can
    // leave a screen whose request is still under way.
    void networkFlap() {
        app.reachability->setStatus(platform::NetworkStatus::NotReachable);
        app.settle();
        app.reachability->setStatus(platform::NetworkStatus::ReachableViaWiFi);
        app.advance(4);
    }
    // Toasts shown (not hiding) inside `root`, as a screen shows them on its own view.
    std::vector<std::string> toastsOn(const std::shared_ptr<platform::View>& root) const {
        std::vector<std::string> texts;
        for (auto& view :
             ui.findAll([](const platform::View& v) { return dynamic_cast<const platform::ProgressHUD*>(&v); }, root)) {
            auto hud = std::static_pointer_cast<platform::ProgressHUD>(view);
            if (hud->isShowing() && hud->mode() == platform::ProgressHUD::Mode::CustomView)
                texts.push_back(hud->labelText());
        }
        return texts;
    }
    bool pending(const std::string& path) const { return app.http->findPending(path).has_value(); }
    // The "page" of every list request to `path`, oldest first.
    std::vector<std::string> pagesAsked(const std::string& path) const {
        std::vector<std::string> pages;
        for (const auto& r : app.requestsTo(path)) pages.push_back(r.field("page").value_or("?"));
        return pages;
    }
    // The ids of the rows a list holds, as "%@" prints them.
    static std::vector<std::string> rowIds(const InfoListViewController& list) {
        std::vector<std::string> ids;
        for (const auto& row : list.msgArray) ids.push_back(platform::description(platform::lookup(row, "id")));
        return ids;
    }

    static platform::Json listReply(const platform::Json& rows, const platform::Json& code = 10000) {
        return {{"code", code}, {"msg", "ok"}, {"data", {{"lists", rows}}}};
    }
    // Messages with these ids, titled "消息<id>", sent a day apart from kSent back.
    static platform::Json messages(std::initializer_list<int> ids) {
        platform::Json rows = platform::Json::array();
        std::int64_t sent = kSent;
        for (int id : ids) {
            rows.push_back({{"id", id}, {"title", "消息" + std::to_string(id)}, {"addtime", sent}});
            sent -= 86400;
        }
        return rows;
    }
    static platform::Json topics(int count) {
        platform::Json rows = platform::Json::array();
        for (int id = 1; id <= count; ++id)
            rows.push_back(
                {{"id", id},
                 {"title", id <= 10 ? HelpDetailViewController::HelpTopicTitles[static_cast<std::size_t>(id - 1)]
                                    : "话题" + std::to_string(id)}});
        return rows;
    }
    static platform::Json page(const std::string& html, const platform::Json& code = 10000) {
        return {{"code", code}, {"msg", "ok"}, {"data", {{"content", html}}}};
    }
};

}  // namespace info_test
