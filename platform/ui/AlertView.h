#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/QueuedAlert.h"
#include "platform/ui/TextField.h"

namespace platform {

class AlertView;

// The phone's UIAlertViewDelegate.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(const std::shared_ptr<AlertView>&, long buttonIndex) {
        (void)buttonIndex;
    }
    virtual void willPresentAlertView(const std::shared_ptr<AlertView>&) {}
    virtual void didPresentAlertView(const std::shared_ptr<AlertView>&) {}
    virtual void alertViewWillDismissWithButtonIndex(const std::shared_ptr<AlertView>&, long) {}
    virtual void alertViewDidDismissWithButtonIndex(const std::shared_ptr<AlertView>&, long) {}
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// An alert (the phone's UIAlertView): title, message, the cancel button first (index 0) and the
// other buttons after it. Queued with the other alerts and sheets; see QueuedAlert.
class AlertView : public QueuedAlert {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    std::string className() const override { return "UIAlertView"; }

    const std::string& message() const { return message_; }
    void setMessage(std::string m) { message_ = std::move(m); }
    std::weak_ptr<AlertViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
    long addButtonWithTitle(std::string title) { return addButton(std::move(title)); }
    long firstOtherButtonIndex() const { return firstOther_; }
    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle s);
    // The input fields of the text styles (none for the default style or a bad index).
    std::shared_ptr<TextField> textFieldAtIndex(std::size_t index) const;

protected:
    void willPresent() override;
    void didPresent() override;
    void clicked(long index) override;
    void willDismiss(long index) override;
    void didDismiss(long index) override;

private:
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    long firstOther_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::vector<std::shared_ptr<TextField>> fields_;
};

}  // namespace platform
