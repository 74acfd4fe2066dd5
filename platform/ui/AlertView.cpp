/*
 * Builds an alert's buttons with the cancel button first, makes the text fields each alert style
 * needs, and passes the queue's presentation and dismissal hooks on to the delegate while it still
 * exists.
 */
#include "platform/ui/AlertView.h"

namespace platform {

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : message_(std::move(message)), delegate_(std::move(delegate)) {
    setTitle(std::move(title));
    // A cancel button takes index 0, so firstOther_ becomes 1 when there is one and 0 when there
    // is not.
    if (cancelButtonTitle) setCancelButtonIndex(addButton(std::move(*cancelButtonTitle)));
    for (auto& t : otherButtonTitles) {
        long i = addButton(std::move(t));
        if (firstOther_ < 0) firstOther_ = i;
    }
}

void AlertView::setAlertViewStyle(AlertViewStyle s) {
    style_ = s;
    // Any change of style discards the fields made before, along with their text.
    fields_.clear();
    // Default gets no field, LoginAndPasswordInput gets two, and each of the other two styles gets
    // one.
    int count = s == AlertViewStyle::Default ? 0 : s == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto f = std::make_shared<TextField>();
        // In the login style only the second field, the password, is secure; a plain text style's
        // field is not.
        f->setSecureTextEntry(s == AlertViewStyle::SecureTextInput || i == 1);
        fields_.push_back(f);
    }
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(std::size_t index) const {
    // An index past the fields, including any index for the default style, gives null.
    return index < fields_.size() ? fields_[index] : nullptr;
}

void AlertView::willPresent() {
    if (auto d = delegate_.lock()) d->willPresentAlertView(self<AlertView>());
}
void AlertView::didPresent() {
    if (auto d = delegate_.lock()) d->didPresentAlertView(self<AlertView>());
}
void AlertView::clicked(long index) {
    if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(self<AlertView>(), index);
}
void AlertView::willDismiss(long index) {
    if (auto d = delegate_.lock()) d->alertViewWillDismissWithButtonIndex(self<AlertView>(), index);
}
void AlertView::didDismiss(long index) {
    if (auto d = delegate_.lock()) d->alertViewDidDismissWithButtonIndex(self<AlertView>(), index);
}

}  // namespace platform
