/*
 * Declares a delegate whose defaults let every edit and focus change through and notify no one,
 * and the text view itself. Appearance and keyboard settings are plain fields behind inline
 * accessors. Text, selection, delegate and focus are handled in TextView.cpp, where keyboard edits
 * and focus changes go through the delegate.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Text.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace platform {

// A forward declaration is needed because the delegate's callbacks take the view before the view
// is defined.
class TextView;

// The phone's UITextViewDelegate.
class TextViewDelegate : public ScrollViewDelegate {
public:
    // Returning false here keeps the view from becoming first responder.
    virtual bool textViewShouldBeginEditing(const std::shared_ptr<TextView>&) { return true; }
    virtual void textViewDidBeginEditing(const std::shared_ptr<TextView>&) {}
    // Returning false here keeps the view focused.
    virtual bool textViewShouldEndEditing(const std::shared_ptr<TextView>&) { return true; }
    virtual void textViewDidEndEditing(const std::shared_ptr<TextView>&) {}
    // The range is already clamped to the text when this is called; returning false drops the
    // edit, and insertText or deleteBackward then returns false.
    virtual bool textViewShouldChangeTextInRange(const std::shared_ptr<TextView>&, TextRange range,
                                                 const std::string& replacement) {
        (void)range;
        (void)replacement;
        return true;
    }
    // Called after each keyboard edit and before UITextViewTextDidChangeNotification is posted;
    // setText and setAttributedText do not call it.
    virtual void textViewDidChange(const std::shared_ptr<TextView>&) {}
};

// A multi-line editable text (the phone's UITextView). Typing goes through the keyboard calls,
// which ask the delegate first; setText does not.
class TextView : public ScrollView {
public:
    TextView();
    explicit TextView(Rect frame);
    // This is the phone's class name for this view, which the app compares against.
    std::string className() const override { return "UITextView"; }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Returns a copy of the stored value; it is none after any setText call or edit.
    std::optional<AttributedString> attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    // When false, insertText and deleteBackward return false and the view cannot become first
    // responder.
    bool isEditable() const { return editable_; }
    void setEditable(bool e) { editable_ = e; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool s) { selectable_ = s; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
    EdgeInsets textContainerInset() const { return containerInset_; }
    void setTextContainerInset(EdgeInsets e) { containerInset_ = e; }
    std::weak_ptr<TextViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextViewDelegate> d);
    TextRange selectedRange() const { return selection_; }
    // The range is clamped to the current text before it is stored.
    void setSelectedRange(TextRange range);

    // ---- the keyboard
    bool insertText(const std::string& text);
    // Erases the selection or the unit before the caret, as TextEditing::backspaceRange decides;
    // it returns false when that range is empty.
    bool deleteBackward();

    // Both conditions are read at each request, so turning editing off later does not resign a
    // view that already has focus.
    bool canBecomeFirstResponder() const override { return editable_ && isUserInteractionEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // The empty override means nothing happens when the touch begins; focus is taken in
    // touchesEnded.
    void touchesBegan(const Touches&, const Event&) override {}
    void touchesEnded(const Touches& touches, const Event& event) override;

private:
    // This is the single path shared by insertText and deleteBackward.
    bool applyEdit(TextRange range, const std::string& replacement);
    std::string text_;
    // Set only through setAttributedText; every edit and every setText clears it.
    std::optional<AttributedString> attributed_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editable_ = true;
    bool selectable_ = true;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    EdgeInsets containerInset_{8, 0, 8, 0};
    // Held weakly, so the view never keeps its delegate alive.
    std::weak_ptr<TextViewDelegate> delegate_;
    // Holds a location and a length in the units utf16Length counts; setText and focus reset it to
    // the end.
    TextRange selection_{0, 0};
};

}  // namespace platform
