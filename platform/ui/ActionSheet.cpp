/*
 * Builds a sheet's buttons on the QueuedAlert button list in the phone's order (the destructive
 * button, then the others, then the cancel button) and keeps the cancel button last when buttons
 * are added later. Each presentation and dismissal hook is passed on to the delegate, held weakly,
 * only while it still exists.
 */
#include "platform/ui/ActionSheet.h"

namespace platform {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : delegate_(std::move(delegate)), cancelTitle_(std::move(cancelButtonTitle)) {
    setTitle(std::move(title));
    // Added before any other button, so a destructive button always gets index 0.
    if (destructiveButtonTitle) destructive_ = addButton(std::move(*destructiveButtonTitle));
    for (auto& t : otherButtonTitles) {
        long i = addButton(std::move(t));
        // Stays -1 when there are no other buttons.
        if (firstOther_ < 0) firstOther_ = i;
    }
    // Added last, so with a destructive button and two others the cancel button gets index 3.
    if (cancelTitle_) setCancelButtonIndex(addButton(*cancelTitle_));
}

long ActionSheet::addButtonWithTitle(std::string title) {
    // Without a cancel button there is nothing to keep last, so the title is simply appended.
    if (cancelButtonIndex() < 0) return addButton(std::move(title));
    // The cancel button stays last: the new one takes its place and it moves down one.
    std::vector<std::string> titles = buttonTitles();
    // With [Delete, A, Cancel], the titles become [Delete, A, B], so `added` is 2 and Cancel is
    // added again at index 3.
    titles.pop_back();
    titles.push_back(std::move(title));
    long added = static_cast<long>(titles.size()) - 1;
    resetButtons(std::move(titles));
    setCancelButtonIndex(addButton(*cancelTitle_));
    // Covers a sheet built with no other buttons, whose first added button becomes the first other
    // one.
    if (firstOther_ < 0) firstOther_ = added;
    return added;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    // Held weakly, so the sheet does not keep the view alive and shownInView() returns null once
    // the view is gone.
    shownIn_ = view;
    show();
}

void ActionSheet::willPresent() {
    // A delegate that has been destroyed is skipped, and so are the hooks that follow.
    if (auto d = delegate_.lock()) d->willPresentActionSheet(self<ActionSheet>());
}
void ActionSheet::didPresent() {
    if (auto d = delegate_.lock()) d->didPresentActionSheet(self<ActionSheet>());
}
void ActionSheet::clicked(long index) {
    if (auto d = delegate_.lock()) d->actionSheetClickedButtonAtIndex(self<ActionSheet>(), index);
}
void ActionSheet::willDismiss(long index) {
    if (auto d = delegate_.lock()) d->actionSheetWillDismissWithButtonIndex(self<ActionSheet>(), index);
}
void ActionSheet::didDismiss(long index) {
    if (auto d = delegate_.lock()) d->actionSheetDidDismissWithButtonIndex(self<ActionSheet>(), index);
}

}  // namespace platform
