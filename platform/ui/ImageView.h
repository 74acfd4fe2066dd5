#pragma once
#include <memory>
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

    // Where this view shows its picture on the device's screen (see Image::withData).
    ShownSize shownSize() const;
    // A picture on its way to this view (a loader's ticket): held here, it keeps the load wanted.
    // The next one replaces it and so lets the one before go, so that a picture that comes late
    // never lands over a newer one (in a reused cell, the picture of the cell's old item).
    void setPictureLoad(std::shared_ptr<const void> load) { pictureLoad_ = std::move(load); }
    const std::shared_ptr<const void>& pictureLoad() const { return pictureLoad_; }

    Size sizeThatFits(Size) const override { return image_.size(); }
    Size intrinsicContentSize() const override { return image_.size(); }

private:
    Image image_;
    Image highlightedImage_;
    bool highlighted_ = false;
    std::vector<Image> animationImages_;
    double animationDuration_ = 0;
    bool animating_ = false;
    std::shared_ptr<const void> pictureLoad_;
};

}  // namespace platform
