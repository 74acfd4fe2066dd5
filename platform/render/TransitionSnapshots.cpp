#include "platform/render/TransitionSnapshots.h"

#include <algorithm>

namespace platform {
namespace {

// `from`'s pixels in place of `to`'s under it, its top left at (dx, dy); the rest of `to` stays.
void paintOver(const Bitmap& from, Bitmap& to, double dx, double dy) {
    to.draw([&](cairo_t* cr) {
        cairo_rectangle(cr, dx, dy, from.width(), from.height());
        cairo_clip(cr);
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

bool TransitionSnapshots::wouldTake(const View& view, double since) const {
    auto it = entries_.find(&view);
    if (it != entries_.end() && it->second.since == since) return false;
    return (previous_ || kept_) && previousTime_ <= since;
}

void TransitionSnapshots::frameBegins(bool needed) {
    if (!kept_) return;
    if (needed) {
        previous_ = Bitmap::create(kept_->width(), kept_->height());
        if (previous_) paintOver(*kept_, *previous_, 0, 0);
        // The windows as they were drawn, without the status bar and alert drawn over them.
        if (previous_ && covered_) paintOver(*covered_, *previous_, coveredArea_.x, coveredArea_.y);
    }
    kept_.reset();
    covered_.reset();
}

void TransitionSnapshots::frameDrawn(const Bitmap& windows, double time) {
    kept_.reset();
    covered_.reset();
    if (!previous_ || previous_->width() != windows.width() || previous_->height() != windows.height())
        previous_ = Bitmap::create(windows.width(), windows.height());
    if (previous_) paintOver(windows, *previous_, 0, 0);
    forgetUndrawn(time);
}

void TransitionSnapshots::frameKept(std::shared_ptr<Bitmap> frame, double time, Area covered) {
    previous_.reset();
    covered_ = covered.width > 0 && covered.height > 0 ? Bitmap::create(covered.width, covered.height) : nullptr;
    if (covered_) paintOver(*frame, *covered_, -covered.x, -covered.y);
    coveredArea_ = covered;
    kept_ = std::move(frame);
    forgetUndrawn(time);
}

void TransitionSnapshots::forgetUndrawn(double time) {
    previousTime_ = time;
    std::erase_if(entries_, [](const auto& entry) { return !entry.second.drawn; });
    for (auto& [view, entry] : entries_) entry.drawn = false;
}

}  // namespace platform
