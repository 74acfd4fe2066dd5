/*
 * Keeps a multi-line text buffer, an optional attributed copy of it and a caret, and sends every
 * keyboard edit through applyEdit. That path asks the delegate, rewrites the text, moves the caret
 * past the inserted text, then tells the delegate and posts a change notification. The
 * programmatic setters skip the delegate and put the caret at the end. Focus changes ask the
 * delegate before they happen and tell it afterwards, and a touch ending on the view asks for
 * focus.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextEditing.h"

namespace platform {

TextView::TextView() { setBackgroundColor(Color::white()); }

TextView::TextView(Rect frame) : ScrollView(frame) { setBackgroundColor(Color::white()); }

void TextView::setText(std::string text) {
    text_ = std::move(text);
    // Plain text drops any styling, so attributedText() returns none afterwards.
    attributed_.reset();
    // The caret is collapsed at the end, counted by utf16Length rather than in bytes.
    selection_ = {utf16Length(text_), 0};
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
    attributed_ = std::move(text);
    // Passing none leaves the text empty.
    text_ = attributed_ ? attributed_->string() : std::string();
    selection_ = {utf16Length(text_), 0};
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
    delegate_ = d;
    // The delegate also serves as the scroll delegate; if it has already expired, the scroll
    // delegate becomes empty as well.
    setScrollDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

void TextView::setSelectedRange(TextRange range) { selection_ = TextEditing::clamp(text_, range); }

bool TextView::applyEdit(TextRange range, const std::string& replacement) {
    // This strong reference is handed to every callback and keeps the view alive while delegate
    // code runs.
    auto keep = self<TextView>();
    // Clamping first means the delegate and replace both see the same in-bounds range.
    range = TextEditing::clamp(text_, range);
    // A veto leaves the text, styling and caret untouched and returns false.
    if (auto d = delegate_.lock())
        if (!d->textViewShouldChangeTextInRange(keep, range, replacement)) return false;
    text_ = TextEditing::replace(text_, range, replacement);
    attributed_.reset();
    // Example: replacing range {2, 3} with "ab" leaves the caret collapsed at 4.
    selection_ = {range.location + utf16Length(replacement), 0};
    if (auto d = delegate_.lock()) d->textViewDidChange(keep);
    NotificationCenter::defaultCenter()->postNotificationName("UITextViewTextDidChangeNotification",
                                                              NotificationObject(keep));
    return true;
}

bool TextView::insertText(const std::string& text) {
    // An empty insertion returns false before the delegate is asked.
    if (text.empty() || !editable_) return false;
    return applyEdit(selection_, text);
}

bool TextView::deleteBackward() {
    if (!editable_) return false;
    TextRange r = TextEditing::backspaceRange(text_, selection_);
    // A zero-length range means there is nothing to erase, so the delegate is never consulted.
    if (r.length == 0) return false;
    return applyEdit(r, "");
}

bool TextView::becomeFirstResponder() {
    // A view that is already focused succeeds without any delegate calls.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto keep = self<TextView>();
    if (auto d = delegate_.lock())
        if (!d->textViewShouldBeginEditing(keep)) return false;
    // The base class may still refuse after the delegate agreed; didBeginEditing is then not sent.
    if (!ScrollView::becomeFirstResponder()) return false;
    // Each new editing session starts with the caret at the end of the text.
    selection_ = {utf16Length(text_), 0};
    if (auto d = delegate_.lock()) d->textViewDidBeginEditing(keep);
    return true;
}

bool TextView::resignFirstResponder() {
    // Not being focused counts as having resigned.
    if (!isFirstResponder()) return true;
    auto keep = self<TextView>();
    if (auto d = delegate_.lock())
        if (!d->textViewShouldEndEditing(keep)) return false;
    if (!ScrollView::resignFirstResponder()) return false;
    if (auto d = delegate_.lock()) d->textViewDidEndEditing(keep);
    return true;
}

// The focus request comes when the finger lifts; touchesBegan is empty.
void TextView::touchesEnded(const Touches&, const Event&) { becomeFirstResponder(); }

}  // namespace platform
