#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

class TableView;

// The phone's UITableViewDataSource.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual long numberOfSectionsInTableView(const std::shared_ptr<TableView>&) { return 1; }
    virtual long tableViewNumberOfRowsInSection(const std::shared_ptr<TableView>&, long section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<TableView>&,
                                                                         const IndexPath& indexPath) = 0;
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(const std::shared_ptr<TableView>&, long) {
        return std::nullopt;
    }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(const std::shared_ptr<TableView>&, long) {
        return std::nullopt;
    }
};

// The phone's UITableViewDelegate; a height left unanswered (nullopt) takes the table's own.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<TableView>&,
                                                                  const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForHeaderInSection(const std::shared_ptr<TableView>&, long) {
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForFooterInSection(const std::shared_ptr<TableView>&, long) {
        return std::nullopt;
    }
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(const std::shared_ptr<TableView>&, long) {
        return nullptr;
    }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(const std::shared_ptr<TableView>&, long) {
        return nullptr;
    }
    virtual void tableViewWillDisplayCell(const std::shared_ptr<TableView>&, const std::shared_ptr<TableViewCell>&,
                                          const IndexPath&) {}
    virtual void tableViewDidEndDisplayingCell(const std::shared_ptr<TableView>&,
                                               const std::shared_ptr<TableViewCell>&, const IndexPath&) {}
    virtual bool tableViewShouldHighlightRowAtIndexPath(const std::shared_ptr<TableView>&, const IndexPath&) {
        return true;
    }
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(const std::shared_ptr<TableView>&,
                                                                       const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<TableView>&, const IndexPath&) {}
    virtual void tableViewDidDeselectRowAtIndexPath(const std::shared_ptr<TableView>&, const IndexPath&) {}
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
// Where a row comes from or goes to with `animation`, from or to its place `frame`; whether it fades.
Rect rowAnimationFrame(const Rect& frame, TableViewRowAnimation animation);
bool rowAnimationFades(TableViewRowAnimation animation);

// A list of rows in sections (the phone's UITableView). Counts and heights are asked synchronously
// when the data is reloaded; cells are asked for when their rows come into view in a layout pass
// and go back to their reuse queue when they leave it or the data is reloaded.
//
// Updates (TableViewUpdates.cpp) act on the rows they name: the other cells and the selection
// follow their rows, only rows that are new or reloaded ask the data source for a cell, and rows
// come and go with their animation on the clock. Between beginUpdates and endUpdates they are
// batched as the phone batches them: deletions and reloads name rows as they were before the
// batch, insertions as they are after it. Counts that do not add up are a UIKitError.
class TableView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    std::string className() const override { return "UITableView"; }
    TableViewStyle style() const { return style_; }

    std::weak_ptr<TableViewDataSource> dataSource() const { return dataSource_; }
    void setDataSource(std::weak_ptr<TableViewDataSource> ds);
    std::weak_ptr<TableViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TableViewDelegate> d);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double h) { rowHeight_ = h; }
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double h) { estimatedRowHeight_ = h; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double h) { sectionHeaderHeight_ = h; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double h) { sectionFooterHeight_ = h; }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s) { separatorStyle_ = s; }
    std::optional<Color> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<Color> c) { separatorColor_ = c; }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets e) { separatorInset_ = e; }
    std::shared_ptr<View> tableHeaderView() const { return headerView_; }
    void setTableHeaderView(std::shared_ptr<View> v);
    std::shared_ptr<View> tableFooterView() const { return footerView_; }
    void setTableFooterView(std::shared_ptr<View> v);
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool a) { allowsSelection_ = a; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool a) { allowsMultipleSelection_ = a; }

    // ---- cells
    void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
    void registerClass(const std::string& reuseIdentifier, CellFactory factory);
    template <class Cell>
    void registerClass(const std::string& reuseIdentifier) {
        registerClass(reuseIdentifier, [](const std::string& id) {
            return std::make_shared<Cell>(TableViewCellStyle::Default, id);
        });
    }
    // A waiting cell of that identifier, else a new one from its registration, else none.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier);
    // The same, but never none: an identifier with no registration is a UIKitError.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& reuseIdentifier,
                                                                    const IndexPath& indexPath);

    // ---- data
    void reloadData();
    void reloadSections(const std::vector<long>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& rows,
                                TableViewRowAnimation animation = TableViewRowAnimation::None);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();
    // How long rows take to come, go and move in an animated update.
    static constexpr double kRowAnimationDuration = 0.3;
    long numberOfSections();
    long numberOfRowsInSection(long section);

    // ---- rows on screen (a pending layout runs first)
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::optional<IndexPath> indexPathForCell(const std::shared_ptr<TableViewCell>& cell) {
        return cell ? indexPathForCell(*cell) : std::nullopt;
    }
    std::optional<IndexPath> indexPathForRowAtPoint(Point p);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(long section);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);
    std::shared_ptr<View> headerViewForSection(long section);

    // ---- selection (in code: the delegate is not told)
    void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return selected_; }
    // A user's tap on a row: highlight, will-select, select and did-select, as the phone does.
    void userSelectRowAtIndexPath(const IndexPath& indexPath);

    void layoutSubviews() override;

private:
    friend class TableViewCell;
    struct Section {
        long rows = 0;
        double header = 0, footer = 0;
        std::vector<double> heights;
        double top = 0;  // y of the header
    };
    // One batch of updates being gathered; each row or section with the animation it was named with.
    struct Batch {
        std::map<long, TableViewRowAnimation> reloadedSections;
        std::map<IndexPath, TableViewRowAnimation> deleted, inserted, reloaded;
        bool empty() const {
            return reloadedSections.empty() && deleted.empty() && inserted.empty() && reloaded.empty();
        }
    };
    // Rows that come in with an update, and how.
    struct Appearing {
        std::map<IndexPath, TableViewRowAnimation> rows;
        std::map<long, TableViewRowAnimation> sections;
        TableViewRowAnimation of(const IndexPath& ip) const;
    };
    template <class Record>
    void update(Record record);
    void applyBatch(Batch batch);
    void checkBatch(const Batch& batch, const std::vector<Section>& before) const;
    void leave(const std::shared_ptr<TableViewCell>& cell, TableViewRowAnimation animation);
    void finishLeaving(const TableViewCell* cell);
    void cellTouchBegan(TableViewCell& cell);
    void cellTouchEnded(TableViewCell& cell);
    void computeGeometry();
    void recycle(const IndexPath& ip);
    void pool(const std::shared_ptr<TableViewCell>& cell);
    void recycleAll();
    void reloadGeometryKeepingCells();
    std::shared_ptr<TableView> me() { return self<TableView>(); }
    double rowsTop(long section) const;
    // Puts the cells of the rows in view in place, asking for the missing ones; rows in `appearing`
    // come in with their animation.
    void tile(const Appearing& appearing = {});

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    std::optional<Color> separatorColor_;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::shared_ptr<View> headerView_, footerView_, backgroundView_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;

    std::map<std::string, std::string> nibs_;
    std::map<std::string, CellFactory> classes_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    // Cells of rows that went, still animating out; they join the reuse queue when done.
    struct Leaving {
        std::shared_ptr<TableViewCell> cell;
        double alpha = 1;  // what it showed before it faded
    };
    std::vector<Leaving> leaving_;
    int updateDepth_ = 0;
    Batch batch_;
    std::map<long, std::shared_ptr<View>> headers_, footers_;
    std::vector<Section> sections_;
    bool loaded_ = false;
    std::vector<IndexPath> selected_;
};

}  // namespace platform
