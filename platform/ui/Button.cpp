/*
 * Per-state values live in maps, and every lookup falls back to the normal state's value. Each
 * setter that changes what is shown calls refresh, which makes the title label and image view on
 * first need and copies the current state's title, colour and image into them. layoutSubviews then
 * places image and title side by side in the inset content area, and sizeThatFits measures the
 * same content plus the content insets. State changes reach stateDidChange and refresh again.
 */
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/ui/TextMeasure.h"

namespace platform {

Button::Button() = default;

Button::Button(Rect frame) : Control(frame) {}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto b = std::make_shared<Button>();
    b->type_ = type;
    // System buttons get the tint colour as their normal title colour; the other types rely on the
    // fallback in currentTitleColor.
    if (type == ButtonType::System) b->setTitleColor(Color::systemTint(), ControlStateNormal);
    return b;
}

void Button::ensureParts() {
    // Inside the constructor weak_from_this is still empty, so no parts are made there and refresh
    // returns early; parts appear on the first call once the button is owned by a shared_ptr.
    if (titleLabel_ || !weak_from_this().lock()) return;
    titleLabel_ = std::make_shared<Label>();
    // System buttons use a 15 pt system font, the other types 18 pt.
    titleLabel_->setFont(Font::systemFont(type_ == ButtonType::System ? 15 : 18));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    imageView_ = std::make_shared<ImageView>();
    addSubview(imageView_);
    addSubview(titleLabel_);
    // refresh calls ensureParts again, but titleLabel_ is set by now, so that call returns at
    // once.
    refresh();
}

std::shared_ptr<Label> Button::titleLabel() {
    ensureParts();
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
    ensureParts();
    return imageView_;
}

void Button::setTitle(std::optional<std::string> title, unsigned state) {
    // nullopt removes the state's own title, so that state falls back to the normal title again.
    if (title)
        titles_[state] = std::move(*title);
    else
        titles_.erase(state);
    refresh();
}

std::optional<std::string> Button::titleForState(unsigned state) const { return lookup(titles_, state); }

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
    if (color)
        titleColors_[state] = *color;
    else
        titleColors_.erase(state);
    refresh();
}

std::optional<Color> Button::titleColorForState(unsigned state) const { return lookup(titleColors_, state); }

void Button::setTitleShadowColor(std::optional<Color> color, unsigned state) {
    // No refresh here, because refresh does not show the shadow colour.
    if (color)
        titleShadowColors_[state] = *color;
    else
        titleShadowColors_.erase(state);
}

void Button::setImage(Image image, unsigned state) {
    // There is no way to remove an image for a state: storing an empty Image stops that state from
    // falling back to the normal image.
    images_[state] = std::move(image);
    refresh();
}

Image Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(Image()); }

void Button::setBackgroundImage(Image image, unsigned state) {
    backgroundImages_[state] = std::move(image);
    refresh();
}

Image Button::backgroundImageForState(unsigned state) const {
    return lookup(backgroundImages_, state).value_or(Image());
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state) {
    if (title)
        attributedTitles_[state] = std::move(*title);
    else
        attributedTitles_.erase(state);
    refresh();
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
    return lookup(attributedTitles_, state);
}

std::string Button::currentTitle() const {
    // The attributed title wins when the lookup finds one, even a normal-state one while the
    // current state has only a plain title of its own.
    if (auto a = attributedTitleForState(state())) return a->string();
    return titleForState(state()).value_or("");
}

Color Button::currentTitleColor() const {
    // Without a colour for the state or the normal state, system buttons use tintColor() and the
    // others white.
    return titleColorForState(state()).value_or(type_ == ButtonType::System ? tintColor() : Color::white());
}

Image Button::currentImage() const { return imageForState(state()); }

Image Button::currentBackgroundImage() const { return backgroundImageForState(state()); }

void Button::setContentEdgeInsets(EdgeInsets e) {
    contentInsets_ = e;
    setNeedsLayout();
}
void Button::setTitleEdgeInsets(EdgeInsets e) {
    titleInsets_ = e;
    setNeedsLayout();
}
void Button::setImageEdgeInsets(EdgeInsets e) {
    imageInsets_ = e;
    setNeedsLayout();
}

void Button::stateDidChange() { refresh(); }

void Button::refresh() {
    ensureParts();
    if (!titleLabel_) return;
    if (auto a = attributedTitleForState(state()))
        titleLabel_->setAttributedText(*a);
    else
        titleLabel_->setText(titleForState(state()).value_or(""));
    titleLabel_->setTextColor(currentTitleColor());
    // An empty title hides the label, so layout gives it zero size.
    titleLabel_->setHidden(titleLabel_->text().empty());
    imageView_->setImage(currentImage());
    // The image view is hidden only when the image is empty and also has no name.
    imageView_->setHidden(currentImage().isEmpty() && currentImage().name().empty());
    setNeedsLayout();
}

void Button::layoutSubviews() {
    Control::layoutSubviews();
    if (!titleLabel_) return;
    // Image then title, side by side and centred in the content area, as the phone lays them out.
    Rect content = bounds().inset(contentInsets_);
    Size imageSize = imageView_->isHidden() ? Size{} : currentImage().size();
    Size titleSize = titleLabel_->isHidden() ? Size{} : titleLabel_->sizeThatFits({content.width(), 0});
    // The title is cut so image and title fit the content width: content 100 wide, image 30 and
    // title 90 give a title 70 wide.
    titleSize.width = std::min(titleSize.width, std::max(0.0, content.width() - imageSize.width));
    double total = imageSize.width + titleSize.width;
    // Centred by default: content at x 10, 100 wide, with 60 of image and title puts x at 30.
    double x = content.x() + (content.width() - total) / 2;
    if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Left) x = content.x();
    if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::Right) x = content.maxX() - total;
    Rect imageFrame{x, content.y() + (content.height() - imageSize.height) / 2, imageSize.width, imageSize.height};
    Rect titleFrame{x + imageSize.width, content.y() + (content.height() - titleSize.height) / 2, titleSize.width,
                    titleSize.height};
    // The insets shrink each frame after placement, so they never move the other part.
    imageView_->setFrame(imageFrame.inset(imageInsets_));
    titleLabel_->setFrame(titleFrame.inset(titleInsets_));
}

Size Button::sizeThatFits(Size) const {
    // The size argument is ignored; the plain title string is measured in the label's font, and
    // before the label exists the title counts as zero size.
    Size t = titleLabel_ ? TextMeasure::measure(currentTitle(), titleLabel_->font()) : Size{};
    Size i = currentImage().size();
    // Widths add side by side; the height is the taller of title and image, and both get the
    // content insets.
    return {t.width + i.width + contentInsets_.left + contentInsets_.right,
            std::max(t.height, i.height) + contentInsets_.top + contentInsets_.bottom};
}

}  // namespace platform
