#pragma once
#include <vector>

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

// Shows a picture (the phone's UIImageView); takes no touches unless told to.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(Rect frame);
    explicit ImageView(Image image);
    std::string className() const override { return "UIImageView"; }

    const Image& image() const { return image_; }
    void setImage(Image image) { image_ = std::move(image); }
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(Image image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    // What is shown: the highlighted picture while highlighted (when there is one).
    const Image& displayedImage() const {
        return highlighted_ && !highlightedImage_.name().empty() ? highlightedImage_
               : highlighted_ && !highlightedImage_.isEmpty()     ? highlightedImage_
                                                                  : image_;
    }
    const std::vector<Image>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<Image> images) { animationImages_ = std::move(images); }
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double d) { animationDuration_ = d; }
    void startAnimating() { animating_ = true; }
    void stopAnimating() { animating_ = false; }
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size) const override { return image_.size(); }
    Size intrinsicContentSize() const override { return image_.size(); }

private:
    Image image_;
    Image highlightedImage_;
    bool highlighted_ = false;
    std::vector<Image> animationImages_;
    double animationDuration_ = 0;
    bool animating_ = false;
};

}  // namespace platform
