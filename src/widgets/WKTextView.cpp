/*
 * Keeps the placeholder as the view's own text: shown in light grey while empty, cleared to black
 * when editing begins, and put back when editing ends empty; the weakly held wkdelegate, if still
 * alive, is told of each begin and end after the text has changed.
 */
#include "widgets/WKTextView.h"

using platform::Color;

void WKTextView::awakeFromNib() {
    platform::TextView::awakeFromNib();
    setDelegate(self<WKTextView>());
}

void WKTextView::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    if (!text().empty()) return;
    setText(placeholder_);
    setTextColor(Color::lightGray());
}

void WKTextView::textViewDidBeginEditing(const std::shared_ptr<platform::TextView>&) {
    setTextColor(Color::black());
    setText("");
    if (auto delegate = wkdelegate_.lock()) delegate->WKTextViewDidBeginEditing(self<WKTextView>());
}

void WKTextView::textViewDidEndEditing(const std::shared_ptr<platform::TextView>&) {
    if (!text().empty()) {
        setTextColor(Color::black());
    } else {
        setText(placeholder_);
        setTextColor(Color::lightGray());
    }
    if (auto delegate = wkdelegate_.lock()) delegate->WKTextViewDidEndEditing(self<WKTextView>());
}
