// Table updates: rows inserted, deleted and reloaded by name, alone or in a batch.
#include <algorithm>
#include <utility>

#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {

// Moves a row's frame one full width or height in the direction it leaves. For example, a frame at
// x 0 and 320 wide becomes x 320 for Right and x -320 for Left. Every other animation, Fade,
// Middle, None and Automatic among them, leaves the frame where it is.
Rect rowAnimationFrame(const Rect& frame, TableViewRowAnimation animation) {
    switch (animation) {
        case TableViewRowAnimation::Right: return frame.offsetBy(frame.width(), 0);
        case TableViewRowAnimation::Left: return frame.offsetBy(-frame.width(), 0);
        case TableViewRowAnimation::Top: return frame.offsetBy(0, -frame.height());
        case TableViewRowAnimation::Bottom: return frame.offsetBy(0, frame.height());
        default: return frame;
    }
}

// These three animations also take a leaving cell's alpha to 0. Right, Left, Top and Bottom only
// slide the cell.
bool rowAnimationFades(TableViewRowAnimation animation) {
    return animation == TableViewRowAnimation::Fade || animation == TableViewRowAnimation::Middle ||
           animation == TableViewRowAnimation::Automatic;
}

// A row's own animation comes before its section's. A row named in neither gets None.
TableViewRowAnimation TableView::Appearing::of(const IndexPath& ip) const {
    if (auto it = rows.find(ip); it != rows.end()) return it->second;
    if (auto it = sections.find(ip.section); it != sections.end()) return it->second;
    return TableViewRowAnimation::None;
}

// Calls nest. Only the endUpdates that brings the depth back to 0 applies the batch.
void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
    // An endUpdates with no matching begin does nothing. Swapping in an empty Batch before
    // applying means any change recorded while the batch applies starts a new batch.
    if (updateDepth_ == 0 || --updateDepth_ > 0) return;
    applyBatch(std::exchange(batch_, Batch{}));
}

// Wraps one recording in begin/end. Alone, a call applies at once. Inside an outer beginUpdates,
// it only adds to that batch.
template <class Record>
void TableView::update(Record record) {
    beginUpdates();
    record(batch_);
    endUpdates();
}

void TableView::reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation) {
    update([&](Batch& batch) {
        // The map is keyed, so naming a section twice keeps only the last animation.
        for (long s : sections) batch.reloadedSections[s] = animation;
    });
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
    update([&](Batch& batch) {
        // A row named twice keeps its last animation. The same holds for the insert and delete
        // maps below.
        for (const auto& ip : rows) batch.reloaded[ip] = animation;
    });
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
    update([&](Batch& batch) {
        for (const auto& ip : rows) batch.inserted[ip] = animation;
    });
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation) {
    update([&](Batch& batch) {
        for (const auto& ip : rows) batch.deleted[ip] = animation;
    });
}

// Compares `before`, the section list as it stood before the batch, with sections_ after
// computeGeometry. Any mismatch throws UIKitError.
void TableView::checkBatch(const Batch& batch, const std::vector<Section>& before) const {
    auto fail = [](const std::string& why) { throw UIKitError("Invalid update: " + why); };
    auto n = [](auto v) { return std::to_string(v); };
    const long sections = static_cast<long>(sections_.size());
    // A batch can't add or remove sections, so the section count must be the same on both sides.
    if (sections != static_cast<long>(before.size()))
        fail("invalid number of sections: " + n(sections) + " after the update, " + n(before.size()) + " before it");
    for (const auto& [s, animation] : batch.reloadedSections)
        if (s < 0 || s >= sections) fail("attempt to reload section " + n(s) + ", but there are only " + n(sections));
    // Deleted and reloaded rows must exist before the update.
    for (const auto* named : {&batch.deleted, &batch.reloaded}) {
        for (const auto& [ip, animation] : *named) {
            if (ip.section < 0 || ip.section >= sections || ip.row < 0 || ip.row >= before[ip.section].rows)
                fail("attempt to " + std::string(named == &batch.deleted ? "delete" : "reload") + " row " + n(ip.row) +
                     " from section " + n(ip.section) + ", which does not hold it before the update");
        }
    }
    // Inserted rows must exist after the update, so they are checked against sections_ rather than
    // `before`.
    for (const auto& [ip, animation] : batch.inserted) {
        if (ip.section < 0 || ip.section >= sections || ip.row < 0 || ip.row >= sections_[ip.section].rows)
            fail("attempt to insert row " + n(ip.row) + " into section " + n(ip.section) +
                 ", which does not hold it after the update");
    }
    // Each section must balance. For example, 5 rows before, with 2 inserted and 1 deleted, must
    // give 6 after.
    for (long s = 0; s < sections; ++s) {
        // A reloaded section may change its row count freely.
        if (batch.reloadedSections.count(s)) continue;
        auto in = [s](const auto& rows) {
            return std::count_if(rows.begin(), rows.end(), [s](const auto& entry) { return entry.first.section == s; });
        };
        const long inserted = in(batch.inserted), deleted = in(batch.deleted);
        if (sections_[s].rows != before[s].rows + inserted - deleted)
            fail("invalid number of rows in section " + n(s) + ": " + n(sections_[s].rows) + " after the update, " +
                 n(before[s].rows) + " before it, " + n(inserted) + " inserted and " + n(deleted) + " deleted");
    }
}

void TableView::applyBatch(Batch batch) {
    // Holds the table alive while delegate calls and animations run.
    auto keep = me();
    // An unloaded table drops the batch. The next layout reads everything fresh anyway.
    if (!loaded_) {  // nothing shown yet: the first layout pass loads what the data source holds
        setNeedsLayout();
        return;
    }
    // Copied before computeGeometry, so checkBatch can compare counts from before and after it.
    const auto before = sections_;
    computeGeometry();
    try {
        checkBatch(batch, before);
    } catch (...) {
        // What is on screen no longer matches anything: start again from the data source.
        recycleAll();
        selected_.clear();
        setNeedsLayout();
        throw;
    }

    // Where a row before the batch is after it; none for rows that went (deleted, or in a reloaded
    // section). Reloaded rows keep their place.
    auto after = [&](const IndexPath& old) -> std::optional<IndexPath> {
        // An example of the mapping: with rows 1 and 3 deleted and row 0 inserted, old row 4
        // becomes 4 - 2 = 2, then 0 ≤ 2 makes it 3.
        if (batch.reloadedSections.count(old.section) || batch.deleted.count(old)) return std::nullopt;
        long row = old.row;
        for (const auto& [ip, animation] : batch.deleted)
            if (ip.section == old.section && ip.row < old.row) --row;
        for (const auto& [ip, animation] : batch.inserted)  // in ascending order, so each sees the last shift
            if (ip.section == old.section && ip.row <= row) ++row;
        return IndexPath{old.section, row};
    };
    // This is only called for a cell that is reloaded, deleted or in a reloaded section, so the
    // at() always finds the section.
    auto goingWith = [&](const IndexPath& old) {
        if (auto it = batch.reloaded.find(old); it != batch.reloaded.end()) return it->second;
        if (auto it = batch.deleted.find(old); it != batch.deleted.end()) return it->second;
        return batch.reloadedSections.at(old.section);
    };

    auto d = delegate_.lock();
    // Kept cells are rekeyed by their new index path.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> staying;
    std::vector<std::pair<std::shared_ptr<TableViewCell>, TableViewRowAnimation>> going;
    for (auto& [old, cell] : visible_) {
        auto now = after(old);
        if (now && !batch.reloaded.count(old)) {
            staying[*now] = cell;
            continue;
        }
        going.emplace_back(cell, goingWith(old));
        // The delegate hears of each leaving cell under its old path.
        if (d) d->tableViewDidEndDisplayingCell(keep, cell, old);
    }
    visible_ = std::move(staying);

    // The selection follows its rows; a reloaded row is no longer selected.
    std::vector<IndexPath> selected;
    // Selected paths are remapped through the same mapping as the cells.
    for (const auto& ip : selected_)
        if (auto now = after(ip); now && !batch.reloaded.count(ip)) selected.push_back(*now);
    selected_ = std::move(selected);

    // Headers and footers of reloaded sections leave the screen and the maps.
    for (auto* group : {&headers_, &footers_}) {
        for (const auto& [s, animation] : batch.reloadedSections) {
            if (auto it = group->find(s); it != group->end()) {
                it->second->removeFromSuperview();
                group->erase(it);
            }
        }
    }

    // What tile animates in: inserted rows, reloaded sections, and reloaded rows at their new
    // paths.
    Appearing appearing;
    appearing.rows = batch.inserted;
    appearing.sections = batch.reloadedSections;
    for (const auto& [ip, animation] : batch.reloaded)
        if (auto now = after(ip)) appearing.rows[*now] = animation;

    Point offset = contentOffset();
    Point max = maximumContentOffset();
    // If the content shrank, the offset is pulled back to the new maximum, but not while the user
    // drags.
    if (!isDragging() && offset.y > max.y) setContentOffset({offset.x, max.y});

    // Leaving cells start their exit before tile lays out the rows that stay and the ones that
    // appear.
    auto place = [&] {
        for (auto& [cell, animation] : going) leave(cell, animation);
        tile(appearing);
    };
    // The rows that stay slide to their new places, unless every change asked for no animation. A
    // batch with no change at all animates new row heights, as on the phone.
    bool animated = batch.empty();
    // A single change with an animation other than None is enough to animate.
    for (const auto& [ip, animation] : batch.inserted) animated |= animation != TableViewRowAnimation::None;
    for (const auto& [ip, animation] : batch.deleted) animated |= animation != TableViewRowAnimation::None;
    for (const auto& [ip, animation] : batch.reloaded) animated |= animation != TableViewRowAnimation::None;
    for (const auto& [s, animation] : batch.reloadedSections) animated |= animation != TableViewRowAnimation::None;
    if (animated) View::animate(kRowAnimationDuration, place);
    else place();
}

// The cell's alpha is saved now, so finishLeaving can restore it before the cell is reused.
void TableView::leave(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation) {
    leaving_.push_back({cell, cell->alpha()});
    // With no animation, the cell goes straight back to the pool.
    if (animation == TableViewRowAnimation::None) {
        finishLeaving(cell.get());
        return;
    }
    // The completion holds the table weakly and keeps the cell only as a pointer used to find it
    // in leaving_. A table that is gone is therefore left alone.
    std::weak_ptr<TableView> weak = me();
    const TableViewCell* which = cell.get();
    View::animate(
        kRowAnimationDuration,
        [&] {
            cell->setFrame(rowAnimationFrame(cell->frame(), animation));
            if (rowAnimationFades(animation)) cell->setAlpha(0);
        },
        [weak, which](bool) {
            if (auto table = weak.lock()) table->finishLeaving(which);
        });
}

// May run twice for one cell, once early and once from the completion. The second run finds
// nothing and returns.
void TableView::finishLeaving(const TableViewCell* cell) {
    auto it = std::find_if(leaving_.begin(), leaving_.end(), [&](const Leaving& l) { return l.cell.get() == cell; });
    if (it == leaving_.end()) return;  // already back in the queue
    Leaving done = std::move(*it);
    leaving_.erase(it);
    // Cut short (the data was reloaded): the cell comes back to the queue whole.
    if (auto animator = Animator::ofCurrentProcess()) animator->cancel(*done.cell);
    View::performWithoutAnimation([&] { done.cell->setAlpha(done.alpha); });
    pool(done.cell);
}

}  // namespace platform
