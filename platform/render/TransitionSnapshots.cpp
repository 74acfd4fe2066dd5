#include "platform/render/TransitionSnapshots.h"

#include <algorithm>

namespace platform {
namespace {

void paintOver(const Bitmap& from, Bitmap& to, double dx, double dy) {
    to.draw([&](cairo_t* cr) {
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, from.surface(), dx, dy);
        cairo_paint(cr);
    });
}

}  // namespace

std::shared_ptr<Bitmap> TransitionSnapshots::before(const View& view, double since, Area area) {
    auto it = entries_.find(&view);
    if (it != entries_.end() && it->second.since == since) {
        it->second.drawn = true;
        return it->second.picture;
    }
    // The last frame shows the view as it was only when it was drawn before the change; a frame
    // at the same instant counts, since one drawn after would have met the transition already.
    std::shared_ptr<Bitmap> picture;
    if (previous_ && previousTime_ <= since && area.width > 0 && area.height > 0) {
        picture = Bitmap::create(area.width, area.height);
        if (picture) paintOver(*previous_, *picture, -area.x, -area.y);
    }
    entries_[&view] = {since, picture, true};
    return picture;
}

void TransitionSnapshots::frameDrawn(const Bitmap& windows, double time) {
    if (!previous_ || previous_->width() != windows.width() || previous_->height() != windows.height())
        previous_ = Bitmap::create(windows.width(), windows.height());
    if (previous_) paintOver(windows, *previous_, 0, 0);
    previousTime_ = time;
    std::erase_if(entries_, [](const auto& entry) { return !entry.second.drawn; });
    for (auto& [view, entry] : entries_) entry.drawn = false;
}

}  // namespace platform
