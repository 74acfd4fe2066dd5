/*
 * Builds and lays out one table row and the view for a section header or footer. A cell makes its
 * content view, labels and image view the first time they are asked for, and each addition marks
 * the cell for layout. layoutSubviews takes the accessory strip off the right edge, sizes the
 * content view to what is left, and places the default labels according to the style. Selection
 * and highlight share one look: the selected background and the label highlight show whenever
 * either flag is set. Touch begin and end go to the owning table, which decides highlight and
 * selection; a cancelled touch only clears the highlight.
 */
#include "platform/ui/TableViewCell.h"

#include "platform/ui/TableView.h"

namespace platform {
namespace {
// Width kept free on the right for a built-in accessory type when no accessory view is set.
constexpr double kAccessoryWidth = 33;
constexpr double kInset = 15;
}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
}

void TableViewCell::ensureContentView() {
    // Does nothing until the cell is owned by a shared_ptr, because weak_from_this is empty before
    // then, as it is during construction; layoutSubviews tries again later.
    if (contentView_ || !weak_from_this().lock()) return;
    contentView_ = std::make_shared<TableViewCellContentView>(bounds());
    contentView_->setBackgroundColor(Color::clear());
    // Index 1 keeps the content view above a background view that sits at index 0.
    insertSubview(contentView_, backgroundView_ ? 1 : 0);
}

std::shared_ptr<View> TableViewCell::contentView() {
    ensureContentView();
    return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(Font::systemFont(18));
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    // Default-style cells have no detail label, so callers get null here.
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = std::make_shared<Label>();
        // Subtitle uses a smaller 12pt detail under the title; the other styles use 17pt, and only
        // Value1 is gray.
        detailTextLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Subtitle ? 12 : 17));
        detailTextLabel_->setTextColor(style_ == TableViewCellStyle::Value1 ? Color::gray() : Color::black());
        contentView()->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        contentView()->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    accessoryType_ = t;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(v);
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(v);
    if (selectedBackgroundView_) {
        // A new selected background starts visible only if the cell is already selected or
        // highlighted.
        selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
        insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    }
    setNeedsLayout();
}

// The animated flag is ignored, so the change takes effect at once.
void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    if (textLabel_) textLabel_->setHighlighted(selected_ || highlighted_);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(selected_ || highlighted_);
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
    if (textLabel_) textLabel_->setHighlighted(selected_ || highlighted_);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(selected_ || highlighted_);
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    ensureContentView();
    Rect b = bounds();
    bool accessory = accessoryView_ || accessoryType_ != TableViewCellAccessoryType::None;
    double accessoryWidth = 0;
    if (accessoryView_) {
        Size s = accessoryView_->frame().size;
        // For a 20-wide accessory view in a 320-wide cell, the view sits at x 285, accessoryWidth
        // is 35, and the content view is 285 wide.
        accessoryWidth = s.width + kInset;
        accessoryView_->setFrame({b.width() - kInset - s.width, (b.height() - s.height) / 2, s.width, s.height});
    } else if (accessory) {
        accessoryWidth = kAccessoryWidth;
    }
    contentView_->setFrame({0, 0, b.width() - accessoryWidth, b.height()});
    for (auto& v : {backgroundView_, selectedBackgroundView_})
        if (v) v->setFrame(b);
    // The default labels, placed as the phone's styles place them.
    Rect c = contentView_->bounds();
    double x = kInset;
    // An image pushes the labels right: a 40-wide image gives x = 15 + 40 + 15 = 70.
    if (imageView_ && !imageView_->image().isEmpty()) {
        Size s = imageView_->image().size();
        imageView_->setFrame({kInset, (c.height() - s.height) / 2, s.width, s.height});
        x += s.width + kInset;
    }
    // Clamped so that narrow cells never get a negative label width; with content 285 wide and x
    // at 70, w = 285 - 70 - 15 = 200.
    double w = std::max(0.0, c.width() - x - kInset);
    if (style_ == TableViewCellStyle::Subtitle && detailTextLabel_) {
        // In a 44-high cell the title spans y 2 to 24 and the detail spans 24 to 40.
        if (textLabel_) textLabel_->setFrame({x, c.height() / 2 - 20, w, 22});
        detailTextLabel_->setFrame({x, c.height() / 2 + 2, w, 16});
    } else if (style_ == TableViewCellStyle::Value1 && detailTextLabel_) {
        // Value1 splits the width in half, with the title on the left and the detail right-aligned
        // on the right.
        if (textLabel_) textLabel_->setFrame({x, 0, w / 2, c.height()});
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        detailTextLabel_->setFrame({x + w / 2, 0, w / 2, c.height()});
    } else if (textLabel_) {
        textLabel_->setFrame({x, 0, w, c.height()});
    }
}

void TableViewCell::touchesBegan(const Touches&, const Event&) {
    // table_ is empty while the cell waits in a reuse queue, so its touches do nothing then.
    if (auto table = table_.lock()) table->cellTouchBegan(*this);
}

void TableViewCell::touchesMoved(const Touches&, const Event&) {}

void TableViewCell::touchesEnded(const Touches&, const Event&) {
    if (auto table = table_.lock()) table->cellTouchEnded(*this);
}

void TableViewCell::touchesCancelled(const Touches&, const Event&) {
    // The table is not told of a cancel; only the highlight is cleared here.
    if (highlighted_) setHighlighted(false);
}

std::shared_ptr<Label> TableViewHeaderFooterView::textLabel() {
    if (!textLabel_) {
        textLabel_ = std::make_shared<Label>();
        textLabel_->setFont(Font::systemFont(14));
        textLabel_->setTextColor(Color::rgb255(109, 109, 114));
        addSubview(textLabel_);
    }
    return textLabel_;
}

void TableViewHeaderFooterView::layoutSubviews() {
    View::layoutSubviews();
    // The header text is inset 15 on both sides, the same margin the cell labels use.
    if (textLabel_) textLabel_->setFrame(bounds().inset({0, kInset, 0, kInset}));
}

}  // namespace platform
