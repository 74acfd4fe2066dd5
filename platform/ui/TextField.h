/*
 * Declares a one-line text field, its delegate and the keyboard option enums. Text, caret and
 * selection are kept in UTF-16 units. Keyboard calls are checked by the delegate, while plain
 * setters change fields directly. The delegate is held weakly, so a delegate that has gone is
 * simply never asked.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Text.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace platform {

class TextField;

// The phone's UITextFieldDelegate; unimplemented answers are yes.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(const std::shared_ptr<TextField>&) { return true; }
    virtual void textFieldDidBeginEditing(const std::shared_ptr<TextField>&) {}
    virtual bool textFieldShouldEndEditing(const std::shared_ptr<TextField>&) { return true; }
    virtual void textFieldDidEndEditing(const std::shared_ptr<TextField>&) {}
    // `range` in UTF-16 units of the current text; `replacement` empty for a deletion.
    virtual bool textFieldShouldChangeCharactersInRange(const std::shared_ptr<TextField>&, TextRange range,
                                                        const std::string& replacement) {
        (void)range;
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(const std::shared_ptr<TextField>&) { return true; }
    // The field ignores this answer when the return key is tapped.
    virtual bool textFieldShouldReturn(const std::shared_ptr<TextField>&) { return true; }
};

// Each type has a fixed integer value.
enum class KeyboardType {
    Default = 0, ASCIICapable = 1, NumbersAndPunctuation = 2, URL = 3, NumberPad = 4, PhonePad = 5,
    NamePhonePad = 6, EmailAddress = 7, DecimalPad = 8, Twitter = 9, WebSearch = 10
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line editable text (the phone's UITextField). Typing goes through the keyboard calls
// below, which ask the delegate first, exactly as the phone's keyboard does; setText does not.
class TextField : public Control {
public:
    TextField();
    explicit TextField(Rect frame);
    std::string className() const override { return "UITextField"; }

    // Plain text. When attributed text is set, this holds its string.
    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Returned by value. It is cleared by setText and by every keyboard edit.
    std::optional<AttributedString> attributedText() const { return attributed_; }
    void setAttributedText(std::optional<AttributedString> text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); }
    std::optional<AttributedString> attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(std::optional<AttributedString> p) { attributedPlaceholder_ = std::move(p); }
    const Font& font() const { return font_; }
    void setFont(const Font& f) { font_ = f; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool s) { secure_ = s; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType k) { keyboardType_ = k; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType r) { returnKeyType_ = r; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle b) { borderStyle_ = b; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode m) { clearButtonMode_ = m; }
    bool clearsOnBeginEditing() const { return clearsOnBegin_; }
    void setClearsOnBeginEditing(bool c) { clearsOnBegin_ = c; }
    std::shared_ptr<View> leftView() const { return leftView_; }
    // Replacing a side view takes the old one out of the view tree and adds the new one as a
    // subview.
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode m) { leftViewMode_ = m; }
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode m) { rightViewMode_ = m; }
    std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { delegate_ = std::move(d); }
    // True from a successful becomeFirstResponder until a successful resign.
    bool isEditing() const { return editing_; }

    // The caret (length 0) or selection, in UTF-16 units.
    TextRange selectedRange() const { return selection_; }
    // The range is clamped to the text, and a not-found range becomes the caret at the end.
    void setSelectedRange(TextRange range);

    // ---- the keyboard: each asks the delegate; returns whether the text changed
    bool insertText(const std::string& text);  // typing or pasting at the caret / over the selection
    // Removes the selection, or the whole character before the caret.
    bool deleteBackward();
    // Asks textFieldShouldClear, then empties the text and sends EditingChanged.
    bool clearButtonTapped();
    // The return key: asks textFieldShouldReturn, then sends "did end on exit".
    void returnKeyTapped();

    // A disabled field, or one that ignores touches, can't take focus.
    bool canBecomeFirstResponder() const override { return isEnabled() && isUserInteractionEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesEnded(const Touches& touches, const Event& event) override;

private:
    bool applyEdit(TextRange range, const std::string& replacement);
    // Used to hand the delegate a shared pointer and to keep the field alive during callbacks.
    std::shared_ptr<TextField> me() { return self<TextField>(); }

    std::string text_;
    // Set only through setAttributedText.
    std::optional<AttributedString> attributed_;
    std::string placeholder_;
    std::optional<AttributedString> attributedPlaceholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Natural;
    bool secure_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBegin_ = false;
    std::shared_ptr<View> leftView_, rightView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never, rightViewMode_ = TextFieldViewMode::Never;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    // Starts at {0,0}. Every text setter puts the caret at the end.
    TextRange selection_{0, 0};
};

}  // namespace platform
