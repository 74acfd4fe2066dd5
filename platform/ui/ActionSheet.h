#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/QueuedAlert.h"

namespace platform {

class ActionSheet;

// The phone's UIActionSheetDelegate.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(const std::shared_ptr<ActionSheet>&, long buttonIndex) {
        (void)buttonIndex;
    }
    virtual void willPresentActionSheet(const std::shared_ptr<ActionSheet>&) {}
    virtual void didPresentActionSheet(const std::shared_ptr<ActionSheet>&) {}
    virtual void actionSheetWillDismissWithButtonIndex(const std::shared_ptr<ActionSheet>&, long) {}
    virtual void actionSheetDidDismissWithButtonIndex(const std::shared_ptr<ActionSheet>&, long) {}
};

// A sheet of choices (the phone's UIActionSheet). Button order as on the phone: the destructive
// button first, then the others, the cancel button last.
class ActionSheet : public QueuedAlert {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                std::vector<std::string> otherButtonTitles);
    std::string className() const override { return "UIActionSheet"; }

    std::weak_ptr<ActionSheetDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
    long destructiveButtonIndex() const { return destructive_; }
    long firstOtherButtonIndex() const { return firstOther_; }
    // Buttons added later come before the cancel button, as the phone keeps it last.
    long addButtonWithTitle(std::string title);
    void showInView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> shownInView() const { return shownIn_.lock(); }

protected:
    void willPresent() override;
    void didPresent() override;
    void clicked(long index) override;
    void willDismiss(long index) override;
    void didDismiss(long index) override;

private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
    long destructive_ = -1;
    long firstOther_ = -1;
    std::optional<std::string> cancelTitle_;
    std::weak_ptr<View> shownIn_;
};

}  // namespace platform
