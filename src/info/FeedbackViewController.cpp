/*
 * Sends the feedback line. The send button and the return key both lead to send(), which refuses
 * an empty line with a toast and otherwise submits the line and hands the reply to
 * submitFeedBackOK. Touching the page outside the field ends editing.
 */
#include "info/FeedbackViewController.h"

#include "api/AppManager.h"
#include "orders/ReturnBar.h"
#include "util/ShownText.h"
#include "widgets/MessageHUD.h"

void FeedbackViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setUpReturnBar(*this, "用户反馈", &FeedbackViewController::leftDrawerButtonPress);
    content->setDelegate(self<FeedbackViewController>());
}

void FeedbackViewController::touchesBegan(const platform::Touches&, const platform::Event&) {
    view()->endEditing(true);
}

bool FeedbackViewController::textFieldShouldReturn(const std::shared_ptr<platform::TextField>& textField) {
    textField->resignFirstResponder();
    send();
    return true;
}

void FeedbackViewController::submitFeedback(const std::shared_ptr<platform::Button>&) { send(); }

void FeedbackViewController::send() {
    const std::string text = content->text();
    if (text.empty()) {
        MessageHUD::showError(std::string(kEmptyText), view(), kToastDelay);
        return;
    }
    auto manager = AppManager::sharedManager();
    if (!manager) return;
    // Held weakly, so a reply that arrives after the page is gone is dropped.
    std::weak_ptr<FeedbackViewController> weak = self<FeedbackViewController>();
    manager->submitFeedBack(text, [weak](const platform::HttpError*, const platform::Json* reply) {
        if (auto page = weak.lock()) page->submitFeedBackOK(reply);
    });
}

void FeedbackViewController::submitFeedBackOK(const platform::Json* reply) {
    const std::string message = shownText(platform::lookup(reply, "msg"));
    // The server's msg is shown through showError even on success; with no msg the toast gets an
    // empty Text.
    MessageHUD::showError(message.empty() ? MessageHUD::Text() : MessageHUD::Text(message), view(), kToastDelay);
    // Only status 1 empties the field; any other status keeps the text for another try.
    if (platform::integerValue(platform::lookup(reply, "status")) == 1) content->setText("");
}

void FeedbackViewController::leftDrawerButtonPress() { dismissViewControllerAnimated(false); }
