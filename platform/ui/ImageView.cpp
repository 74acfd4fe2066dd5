/*
 * Builds image views that take no touches by default, and reports the size, screen scale and
 * aspect-fit flag a picture is shown at.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/Device.h"

namespace platform {

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

// The base View is built before image_, so the frame reads the picture's size before the picture
// is moved into the member.
ImageView::ImageView(Image image) : View(Rect{{0, 0}, image.size()}), image_(std::move(image)) {
    setUserInteractionEnabled(false);
}

ShownSize ImageView::shownSize() const {
    return {bounds().size, Device::current()->screenScale(), contentMode() == ContentMode::ScaleAspectFit};
}

}  // namespace platform
