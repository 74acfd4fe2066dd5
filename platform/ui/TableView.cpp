/*
 * Lays out rows from a weakly held data source and delegate. computeGeometry asks for section and
 * row counts and heights, stores each section's top, header, footer and row heights, and sets the
 * content size. tile, run from layoutSubviews, finds the rows that intersect the bounds, recycles
 * cells that left into a pool keyed by reuse identifier and asks the data source for cells for
 * newly shown rows. Queries recompute geometry while loaded_ is false, which setting a data source
 * or delegate causes. Selection lives as index paths in selected_, apart from the cells, so it
 * survives recycling and is reapplied when a cell is made.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/ui/Animation.h"
#include "platform/ui/Nib.h"
#include "platform/ui/ViewController.h"

namespace platform {

TableView::TableView(Rect frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      sectionHeaderHeight_(style == TableViewStyle::Plain ? 22 : 35),
      sectionFooterHeight_(style == TableViewStyle::Plain ? 22 : 17) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Plain ? Color::white() : Color::rgb255(239, 239, 244));
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> ds) {
    dataSource_ = std::move(ds);
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> d) {
    delegate_ = d;
    // The same object also becomes the scroll delegate, so it gets scrolling callbacks; loaded_
    // false makes the next query or layout recompute the geometry.
    setScrollDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
    loaded_ = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (headerView_) headerView_->removeFromSuperview();
    headerView_ = std::move(v);
    if (headerView_) addSubview(headerView_);
    // Only a loaded table recomputes now; otherwise the first query does it.
    if (loaded_) reloadGeometryKeepingCells();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (footerView_) footerView_->removeFromSuperview();
    footerView_ = std::move(v);
    if (footerView_) addSubview(footerView_);
    if (loaded_) reloadGeometryKeepingCells();
}

void TableView::setBackgroundView(std::shared_ptr<View> v) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(v);
    // Index 0 keeps the background behind every cell; tile inserts cells at 1 when one exists.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

// ---- cells ---------------------------------------------------------------------------------

void TableView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
    nibs_[reuseIdentifier] = nibName;
    // Registering a nib drops any class for the same identifier and vice versa, so the last
    // registration wins.
    classes_.erase(reuseIdentifier);
}

void TableView::registerClass(const std::string& reuseIdentifier, CellFactory factory) {
    classes_[reuseIdentifier] = std::move(factory);
    nibs_.erase(reuseIdentifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& id) {
    auto& waiting = pool_[id];
    // A pooled cell, taken last in first out, is reset with prepareForReuse; only when none waits
    // is a new one built from the nib, then the class factory, and an unregistered identifier
    // returns null.
    if (!waiting.empty()) {
        auto cell = waiting.back();
        waiting.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    std::shared_ptr<TableViewCell> cell;
    if (auto it = nibs_.find(id); it != nibs_.end()) {
        cell = Nib::loadFirst<TableViewCell>(it->second);
        if (!cell) throw UIKitError("nib '" + it->second + "' registered for '" + id + "' holds no table cell");
    } else if (auto c = classes_.find(id); c != classes_.end()) {
        cell = c->second(id);
    }
    if (cell) cell->setReuseIdentifier(id);
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& id,
                                                                           const IndexPath&) {
    auto cell = dequeueReusableCellWithIdentifier(id);
    // Unlike the one-argument form, a missing registration throws here; the index path is not
    // used.
    if (!cell)
        throw UIKitError("unable to dequeue a cell with identifier " + id +
                         " - must register a nib or a class for the identifier");
    return cell;
}

// ---- geometry ------------------------------------------------------------------------------

void TableView::computeGeometry() {
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    auto self = me();
    sections_.clear();
    // Negative counts from the data source are treated as zero.
    long count = ds ? std::max(0L, ds->numberOfSectionsInTableView(self)) : 0;
    // Rows start below the table header view, whose current height is kept.
    double y = headerView_ ? headerView_->frame().height() : 0;
    for (long s = 0; s < count; ++s) {
        Section sec;
        sec.rows = std::max(0L, ds->tableViewNumberOfRowsInSection(self, s));
        auto headerHeight = d ? d->tableViewHeightForHeaderInSection(self, s) : std::nullopt;
        auto footerHeight = d ? d->tableViewHeightForFooterInSection(self, s) : std::nullopt;
        // Only whether a title or view exists matters here; the delegate may be asked for the view
        // again in tile.
        bool hasHeader = ds->tableViewTitleForHeaderInSection(self, s).has_value() ||
                         (d && d->tableViewViewForHeaderInSection(self, s));
        bool hasFooter = ds->tableViewTitleForFooterInSection(self, s).has_value() ||
                         (d && d->tableViewViewForFooterInSection(self, s));
        bool grouped = style_ == TableViewStyle::Grouped;
        // A delegate height wins; otherwise the default applies when the section has a title or
        // view or the table is grouped, else 0. Example: plain style, a title, 3 rows of 44 and no
        // footer make the section 22 + 132 = 154 tall.
        sec.header = headerHeight.value_or(hasHeader || grouped ? sectionHeaderHeight_ : 0);
        sec.footer = footerHeight.value_or(hasFooter || grouped ? sectionFooterHeight_ : 0);
        sec.top = y;
        y += sec.header;
        for (long r = 0; r < sec.rows; ++r) {
            auto h = d ? d->tableViewHeightForRowAtIndexPath(self, {s, r}) : std::nullopt;
            // Negative row heights become 0, and such rows never get a cell in tile.
            sec.heights.push_back(std::max(0.0, h.value_or(rowHeight_)));
            y += sec.heights.back();
        }
        y += sec.footer;
        sections_.push_back(std::move(sec));
    }
    if (footerView_) {
        Rect f = footerView_->frame();
        // The footer view sits after the last section, and both table views span the full width.
        footerView_->setFrame({0, y, bounds().width(), f.height()});
        y += f.height();
    }
    if (headerView_) {
        Rect f = headerView_->frame();
        headerView_->setFrame({0, 0, bounds().width(), f.height()});
    }
    // Content width follows the bounds, so only the vertical axis overflows.
    setContentSize({bounds().width(), y});
    loaded_ = true;
}

double TableView::rowsTop(long section) const { return sections_[section].top + sections_[section].header; }

long TableView::numberOfSections() {
    if (!loaded_) computeGeometry();
    return static_cast<long>(sections_.size());
}

long TableView::numberOfRowsInSection(long section) {
    if (!loaded_) computeGeometry();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return 0;
    return sections_[section].rows;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) {
    if (!loaded_) computeGeometry();
    if (ip.section < 0 || ip.section >= static_cast<long>(sections_.size())) return {};
    const auto& sec = sections_[ip.section];
    if (ip.row < 0 || ip.row >= sec.rows) return {};
    double y = rowsTop(ip.section);
    // Sums the earlier rows' heights on each call, so the cost grows with the row number;
    // out-of-range paths return an empty rect.
    for (long r = 0; r < ip.row; ++r) y += sec.heights[r];
    return {0, y, bounds().width(), sec.heights[ip.row]};
}

Rect TableView::rectForHeaderInSection(long section) {
    if (!loaded_) computeGeometry();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return {};
    return {0, sections_[section].top, bounds().width(), sections_[section].header};
}

// ---- reloading -----------------------------------------------------------------------------

void TableView::recycle(const IndexPath& ip) {
    auto it = visible_.find(ip);
    if (it == visible_.end()) return;
    auto cell = it->second;
    visible_.erase(it);
    pool(cell);
    // The delegate hears of it after the cell is already pooled and detached.
    if (auto d = delegate_.lock()) d->tableViewDidEndDisplayingCell(me(), cell, ip);
}

void TableView::pool(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    // Clears the back-reference, highlight and selection so a reused cell starts plain; a cell
    // without a reuse identifier is just dropped.
    cell->table_.reset();
    cell->setHighlighted(false);
    cell->setSelected(false);
    if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAll() {
    std::vector<IndexPath> shown;
    for (auto& [ip, cell] : visible_) shown.push_back(ip);
    // Last row first: the reuse queue then gives each row back the cell it had when the rows ask
    // again in order, so a control under the finger stays in its row across a reload.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) recycle(*it);
    while (!leaving_.empty()) finishLeaving(leaving_.front().cell.get());
    for (auto* group : {&headers_, &footers_}) {
        for (auto& [s, v] : *group) v->removeFromSuperview();
        group->clear();
    }
}

void TableView::reloadData() {
    auto keep = me();
    // keep holds the table alive while data source and delegate callbacks run; pending batch state
    // and the selection go along with all cells.
    batch_ = {};
    recycleAll();
    selected_.clear();
    computeGeometry();
    // Offsets past the new end come back inside, as the phone's table does on reload.
    Point o = contentOffset();
    Point max = maximumContentOffset();
    // Skipped while dragging, since endDragging settles the offset itself.
    if (!isDragging() && o.y > max.y) setContentOffset({o.x, max.y});
    setNeedsLayout();
}

// The rows stay as they are (a table header or footer came or went): only their places change,
// which the next layout pass gives them.
void TableView::reloadGeometryKeepingCells() {
    auto keep = me();
    computeGeometry();
    for (auto* group : {&headers_, &footers_}) {
        for (auto it = group->begin(); it != group->end();) {
            // Headers and footers of sections that no longer exist are removed; the rest are
            // reframed by the next tile.
            if (it->first < static_cast<long>(sections_.size())) {
                ++it;
                continue;
            }
            it->second->removeFromSuperview();
            it = group->erase(it);
        }
    }
    setNeedsLayout();
}

// ---- layout --------------------------------------------------------------------------------

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Geometry comes before tiling, since tile reads sections_ without recomputing.
    if (!loaded_) computeGeometry();
    tile();
}

void TableView::tile(const Appearing& appearing) {
    auto keep = me();
    auto ds = dataSource_.lock();
    auto d = delegate_.lock();
    Rect visible = bounds();
    // The background always covers just the visible area.
    if (backgroundView_) backgroundView_->setFrame(visible);
    std::vector<IndexPath> wanted;
    for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
        const auto& sec = sections_[s];
        double y = rowsTop(s);
        for (long r = 0; r < sec.rows; ++r) {
            Rect row{0, y, visible.width(), sec.heights[r]};
            // A row is wanted when its height is positive and it overlaps the bounds. Example:
            // with bounds from 100 to 700, a row from 680 to 724 is wanted.
            if (row.height() > 0 && row.y() < visible.maxY() && row.maxY() > visible.y()) wanted.push_back({s, r});
            y += sec.heights[r];
            // Rows further down this section are not scanned once the running y passes the bottom
            // of the bounds.
            if (y > visible.maxY()) break;
        }
    }
    std::vector<IndexPath> gone;
    for (auto& [ip, cell] : visible_)
        if (!std::binary_search(wanted.begin(), wanted.end(), ip)) gone.push_back(ip);
    for (auto& ip : gone) recycle(ip);
    // Without a data source, cells that left are still recycled, but nothing is made or reframed
    // after this.
    if (!ds) return;
    for (const auto& ip : wanted) {
        Rect frame = rectForRowAtIndexPath(ip);
        if (auto it = visible_.find(ip); it != visible_.end()) {
            // A row already showing only gets its frame refreshed.
            it->second->setFrame(frame);
            continue;
        }
        // The cell is made and dressed without animation, even inside an animated update; it starts
        // where its row's animation starts (else in its place), so that a layout pass inside someone's
        // animation block does not fly it in from where its nib left it.
        std::shared_ptr<TableViewCell> cell;
        View::performWithoutAnimation([&] { cell = ds->tableViewCellForRowAtIndexPath(keep, ip); });
        if (!cell) throw UIKitError("UITableView dataSource must return a cell from tableView:cellForRowAtIndexPath:");
        // The data source may have asked for something that changed the rows (a reload).
        if (ip.section >= static_cast<long>(sections_.size()) || ip.row >= sections_[ip.section].rows) break;
        cell->table_ = keep;
        const double alpha = cell->alpha();
        const auto kind = appearing.of(ip);
        View::performWithoutAnimation([&] {
            cell->setFrame(rowAnimationFrame(frame, kind));
            cell->setAlpha(rowAnimationFades(kind) ? 0 : alpha);
            cell->setSelected(std::find(selected_.begin(), selected_.end(), ip) != selected_.end());
            insertSubview(cell, backgroundView_ ? 1 : 0);
            cell->ensureContentView();
        });
        // Set outside performWithoutAnimation, so an enclosing animation moves and fades the cell
        // from its starting place into its row.
        cell->setFrame(frame);
        cell->setAlpha(alpha);
        visible_[ip] = cell;
        if (d) View::performWithoutAnimation([&] { d->tableViewWillDisplayCell(keep, cell, ip); });
    }
    // Section headers and footers of the sections in view.
    for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
        // Header and footer frames follow from the stored geometry, the footer directly after the
        // section's rows.
        const auto& sec = sections_[s];
        Rect header{0, sec.top, visible.width(), sec.header};
        double rowsHeight = 0;
        for (double h : sec.heights) rowsHeight += h;
        Rect footer{0, sec.top + sec.header + rowsHeight, visible.width(), sec.footer};
        auto place = [&](std::map<long, std::shared_ptr<View>>& group, Rect r, bool isHeader) {
            // Empty or offscreen ones are skipped, but one already made stays until a reload or
            // until its section goes.
            if (r.height() <= 0 || !(r.y() < visible.maxY() && r.maxY() > visible.y())) return;
            // Made once per section: the delegate's view, else a label view from the data source's
            // title, else none; afterwards it is only reframed.
            if (!group.count(s)) {
                std::shared_ptr<View> v =
                    d ? (isHeader ? d->tableViewViewForHeaderInSection(keep, s) : d->tableViewViewForFooterInSection(keep, s))
                      : nullptr;
                if (!v) {
                    auto title = isHeader ? ds->tableViewTitleForHeaderInSection(keep, s)
                                          : ds->tableViewTitleForFooterInSection(keep, s);
                    if (!title) return;
                    auto hf = std::make_shared<TableViewHeaderFooterView>();
                    hf->textLabel()->setText(*title);
                    v = hf;
                }
                group[s] = v;
                addSubview(v);
            }
            group[s]->setFrame(r);
        };
        place(headers_, header, true);
        place(footers_, footer, false);
    }
}

std::shared_ptr<View> TableView::headerViewForSection(long section) {
    // layoutIfNeeded runs any pending tile first; a section out of view gives null.
    layoutIfNeeded();
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) {
    // Same here: layout runs first, and a row out of view gives null.
    layoutIfNeeded();
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) {
    // Only visible cells are searched, so a pooled cell has no index path.
    for (auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    if (!loaded_) computeGeometry();
    for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
        double y = rowsTop(s);
        for (long r = 0; r < sections_[s].rows; ++r) {
            double h = sections_[s].heights[r];
            // Ranges are half-open, so a point on a boundary belongs to the lower row; points in
            // headers, footers or past the end give nullopt.
            if (p.y >= y && p.y < y + h) return IndexPath{s, r};
            y += h;
        }
    }
    return std::nullopt;
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    Rect r = rectForRowAtIndexPath(ip);
    if (r.isEmpty()) return;
    double y = contentOffset().y;
    double h = bounds().height();
    switch (position) {
        case TableViewScrollPosition::Top: y = r.y(); break;
        case TableViewScrollPosition::Middle: y = r.midY() - h / 2; break;
        case TableViewScrollPosition::Bottom: y = r.maxY() - h; break;
        case TableViewScrollPosition::None:
            // None scrolls only as far as needed. Example: view height 600 at offset 0 and a row
            // from 620 to 664 give y 64.
            if (r.y() < y) y = r.y();
            if (r.maxY() > y + h) y = r.maxY() - h;
            break;
    }
    Point min = minimumContentOffset(), max = maximumContentOffset();
    // Clamped, so Bottom on the first row or Top on the last stays within range.
    setContentOffset({contentOffset().x, std::clamp(y, min.y, max.y)}, animated);
}

// ---- selection -----------------------------------------------------------------------------

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    // The smallest selected path, not the first one chosen.
    return *std::min_element(selected_.begin(), selected_.end());
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> ip, bool animated, TableViewScrollPosition position) {
    // Single selection clears the old rows without delegate calls; then nullopt stops, and in
    // multiple selection nullopt changes nothing.
    if (!allowsMultipleSelection_) {
        for (auto& old : selected_)
            if (auto it = visible_.find(old); it != visible_.end()) it->second->setSelected(false, animated);
        selected_.clear();
    }
    if (!ip) return;
    if (std::find(selected_.begin(), selected_.end(), *ip) == selected_.end()) selected_.push_back(*ip);
    if (auto it = visible_.find(*ip); it != visible_.end()) it->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
    std::erase(selected_, ip);
    if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false, animated);
}

void TableView::userSelectRowAtIndexPath(const IndexPath& ip) {
    if (!allowsSelection_) return;
    auto keep = me();
    auto d = delegate_.lock();
    // The delegate can veto the tap by refusing the highlight.
    if (d && !d->tableViewShouldHighlightRowAtIndexPath(keep, ip)) return;
    // willSelect may redirect the selection to another row or cancel it with nullopt.
    std::optional<IndexPath> target = d ? d->tableViewWillSelectRowAtIndexPath(keep, ip) : ip;
    if (!target) return;
    if (!allowsMultipleSelection_) {
        auto previous = selected_;
        for (auto& old : previous) {
            // The target is skipped, so tapping the selected row keeps it selected without a
            // deselect callback.
            if (old == *target) continue;
            deselectRowAtIndexPath(old, false);
            if (d) d->tableViewDidDeselectRowAtIndexPath(keep, old);
        }
    } else if (std::find(selected_.begin(), selected_.end(), *target) != selected_.end()) {
        // In multiple selection a tap on a selected row toggles it off and selects nothing.
        deselectRowAtIndexPath(*target, false);
        if (d) d->tableViewDidDeselectRowAtIndexPath(keep, *target);
        return;
    }
    // Selection from a tap never scrolls.
    selectRowAtIndexPath(*target, false, TableViewScrollPosition::None);
    if (d) d->tableViewDidSelectRowAtIndexPath(keep, *target);
}

void TableView::cellTouchBegan(TableViewCell& cell) {
    auto ip = indexPathForCell(cell);
    if (!ip || !allowsSelection_) return;
    auto d = delegate_.lock();
    if (d && !d->tableViewShouldHighlightRowAtIndexPath(me(), *ip)) return;
    // The highlight shows only for a visible cell, with selection allowed, the delegate agreeing
    // and a style other than None.
    if (cell.selectionStyle() != TableViewCellSelectionStyle::None) cell.setHighlighted(true);
}

void TableView::cellTouchEnded(TableViewCell& cell) {
    // Holds the cell alive, since selection callbacks may reload the table and pool or drop it;
    // the highlight clears before selection runs.
    auto keepCell = cell.self<TableViewCell>();
    cell.setHighlighted(false);
    if (auto ip = indexPathForCell(cell)) userSelectRowAtIndexPath(*ip);
}

}  // namespace platform
