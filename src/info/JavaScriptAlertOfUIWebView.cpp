#include "info/JavaScriptAlertOfUIWebView.h"

#include "platform/foundation/NotificationCenter.h"

void JavaScriptAlertOfUIWebView::webViewRunJavaScriptAlertPanelWithMessage(const std::string& message) {
    result = message;
    // Only the exact words count as paid: a message that merely starts with them is a failure.
    const bool paid = message == kPaidMessage;
    auto alert = std::make_shared<platform::AlertView>(
        kTitle, paid ? kSuccessText : kFailureText,
        std::static_pointer_cast<platform::AlertViewDelegate>(self<JavaScriptAlertOfUIWebView>()), "确定",
        std::vector<std::string>{});
    alert->show();
}

void JavaScriptAlertOfUIWebView::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>&, long) {
    platform::NotificationCenter::defaultCenter()->postNotificationName(kPayDoneNotification, result);
}
