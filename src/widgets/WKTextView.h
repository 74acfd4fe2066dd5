#pragma once
#include <memory>
#include <string>

#include "platform/ui/TextView.h"

class WKTextView;

// Told when the courier starts and stops editing a WKTextView.
class WKTextViewDelegate {
public:
    virtual ~WKTextViewDelegate() = default;
    virtual void WKTextViewDidBeginEditing(const std::shared_ptr<WKTextView>& textView) = 0;
    virtual void WKTextViewDidEndEditing(const std::shared_ptr<WKTextView>& textView) = 0;
};

// A multi-line text view that shows a placeholder in light grey while it is empty. The placeholder
// is held as the view's text, so a reader of text() sees it while nothing has been typed; each
// edit starts from an empty text.
class WKTextView : public platform::TextView, public platform::TextViewDelegate {
public:
    using platform::TextView::TextView;
    std::string className() const override { return "WKTextView"; }

    // Waking from its nib it becomes its own text view delegate.
    void awakeFromNib() override;

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    std::shared_ptr<WKTextViewDelegate> wkdelegate() const { return wkdelegate_.lock(); }
    void setWkdelegate(std::weak_ptr<WKTextViewDelegate> delegate) { wkdelegate_ = std::move(delegate); }

    void textViewDidBeginEditing(const std::shared_ptr<platform::TextView>& textView) override;
    void textViewDidEndEditing(const std::shared_ptr<platform::TextView>& textView) override;

private:
    std::string placeholder_;
    std::weak_ptr<WKTextViewDelegate> wkdelegate_;
};
