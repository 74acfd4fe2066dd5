#include "platform/ui/ImageView.h"

namespace platform {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(Image image) : View(Rect{{0, 0}, image.size()}), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

}  // namespace platform
