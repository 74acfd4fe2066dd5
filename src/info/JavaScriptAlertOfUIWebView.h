#pragma once
#include <cstdint>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/WebView.h"

// The web view of a payment page: each of the page's own alerts becomes the app's payment-result
// alert (the web view keeps one up and the newest waiting), and each answer announces the page's
// last message as "aliPayDone": a page that says "processing" and then "paid" has paid.
class JavaScriptAlertOfUIWebView : public platform::WebView, public platform::AlertViewDelegate {
public:
    static constexpr const char* kPayDoneNotification = "aliPayDone";
    static constexpr const char* kTitle = "支付结果";
    static constexpr const char* kPaidMessage = "支付成功";
    static constexpr const char* kSuccessText = "支付成功，请去给服务方一个评价吧";
    static constexpr const char* kFailureText = "支付失败，请重试或者联系客服";

    using WebView::WebView;
    std::string className() const override { return "JavaScriptAlertOfUIWebView"; }

    // The message of the page's last alert.
    std::string result;
    // Kept for the payment flow that would fill them; nothing sets or reads them.
    std::int32_t payType = 0;
    platform::Json jsonObject = platform::Json::object();

    void webViewRunJavaScriptAlertPanelWithMessage(const std::string& message) override;
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;
};
