/*
 * Every keyboard edit runs through applyEdit. It clamps the range, asks the delegate, then changes
 * the text, moves the caret, sends EditingChanged and posts the text-changed notification. Focus
 * changes ask the delegate before Control's own responder call. Once that succeeds, they update
 * editing_, tell the delegate, send the control event and post a notification.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextEditing.h"

namespace platform {

TextField::TextField() = default;

TextField::TextField(Rect frame) : Control(frame) {}

// No delegate question and no events here. The attributed text is dropped and the caret moves to
// the end.
void TextField::setText(std::string text) {
    text_ = std::move(text);
    attributed_.reset();
    selection_ = {utf16Length(text_), 0};
}

void TextField::setAttributedText(std::optional<AttributedString> text) {
    attributed_ = std::move(text);
    text_ = attributed_ ? attributed_->string() : std::string();
    selection_ = {utf16Length(text_), 0};
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(v);
    if (leftView_) addSubview(leftView_);
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(v);
    if (rightView_) addSubview(rightView_);
}

void TextField::setSelectedRange(TextRange range) { selection_ = TextEditing::clamp(text_, range); }

// The delegate sees the clamped range. For example, "abc" with {1,1} replaced by "XY" gives "aXYc"
// with the caret at 3.
bool TextField::applyEdit(TextRange range, const std::string& replacement) {
    auto keep = me();
    range = TextEditing::clamp(text_, range);
    if (auto d = delegate_.lock())
        if (!d->textFieldShouldChangeCharactersInRange(keep, range, replacement)) return false;
    text_ = TextEditing::replace(text_, range, replacement);
    attributed_.reset();
    selection_ = {range.location + utf16Length(replacement), 0};
    sendActionsForControlEvents(ControlEventEditingChanged);
    NotificationCenter::defaultCenter()->postNotificationName("UITextFieldTextDidChangeNotification",
                                                              NotificationObject(keep));
    return true;
}

bool TextField::insertText(const std::string& text) {
    // Empty input changes nothing and doesn't reach the delegate.
    if (text.empty()) return false;
    return applyEdit(selection_, text);
}

bool TextField::deleteBackward() {
    TextRange r = TextEditing::backspaceRange(text_, selection_);
    // A backspace at the very start has nothing to remove.
    if (r.length == 0) return false;
    return applyEdit(r, "");
}

bool TextField::clearButtonTapped() {
    auto keep = me();
    if (auto d = delegate_.lock())
        if (!d->textFieldShouldClear(keep)) return false;
    // Sends EditingChanged but doesn't post the text-changed notification.
    setText("");
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

void TextField::returnKeyTapped() {
    auto keep = me();
    // The delegate's answer is ignored. "Did end on exit" is sent and focus given up only when
    // someone listens for it.
    if (auto d = delegate_.lock()) d->textFieldShouldReturn(keep);
    if (actionCount(ControlEventEditingDidEndOnExit) > 0) {
        sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        resignFirstResponder();
    }
}

bool TextField::becomeFirstResponder() {
    // Already editing: true, with no callbacks.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keep = me();
    if (auto d = delegate_.lock())
        if (!d->textFieldShouldBeginEditing(keep)) return false;
    if (!Control::becomeFirstResponder()) return false;
    editing_ = true;
    // The text is cleared only after the responder change succeeds, and the caret is then put at
    // the end.
    if (clearsOnBegin_) setText("");
    selection_ = {utf16Length(text_), 0};
    if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(keep);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    NotificationCenter::defaultCenter()->postNotificationName("UITextFieldTextDidBeginEditingNotification",
                                                              NotificationObject(keep));
    return true;
}

bool TextField::resignFirstResponder() {
    // Not editing: nothing to end, so the answer is yes.
    if (!isFirstResponder()) return true;
    auto keep = me();
    if (auto d = delegate_.lock())
        if (!d->textFieldShouldEndEditing(keep)) return false;
    if (!Control::resignFirstResponder()) return false;
    editing_ = false;
    if (auto d = delegate_.lock()) d->textFieldDidEndEditing(keep);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    NotificationCenter::defaultCenter()->postNotificationName("UITextFieldTextDidEndEditingNotification",
                                                              NotificationObject(keep));
    return true;
}

void TextField::touchesEnded(const Touches& touches, const Event& event) {
    auto keep = me();
    Control::touchesEnded(touches, event);
    // Any touch that ends in the field asks for focus.
    becomeFirstResponder();
}

}  // namespace platform
