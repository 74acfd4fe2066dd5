#include "info/HelpDetailViewController.h"

#include "api/AppManager.h"

HelpDetailViewController::HelpDetailViewController() : ServerHtmlPage("详情", "读取帮助详情失败") {}

std::string HelpDetailViewController::pageTitle() const {
    // A topic of the fixed ten has its own title; any other id keeps "详情" and is still asked for.
    if (selectMsgId.is_string() || selectMsgId.is_number()) {
        const int topic = platform::intValue(selectMsgId);
        if (topic >= 1 && topic <= static_cast<int>(HelpTopicTitles.size()))
            return HelpTopicTitles[static_cast<std::size_t>(topic - 1)];
    }
    return ServerHtmlPage::pageTitle();
}

void HelpDetailViewController::requestContent() {
    if (auto manager = AppManager::sharedManager())
        manager->getHelCenterDetail(idText(), replyTo(&HelpDetailViewController::getHelCenterDetailOK));
}
