// The lists of the message and help centres: bar, table, rows, paging and the way into a page.
// The scene is InfoListViewControllerScene.cpp.
#include "info/InfoListViewController.h"

#include <cmath>

#include "info/MsgCell.h"
#include "info/StandardBar.h"
#include "orders/ReturnBar.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/kit/RefreshControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Storyboard.h"
#include "util/ListUnderBars.h"
#include "util/ShownText.h"

using platform::Json;

// Both centres share the return bar, which calls the overridable leftDrawerButtonPress, and then
// add the standard bar.
void InfoListViewController::setUpBar(const std::string& title) {
    setUpReturnBar(*this, title, &InfoListViewController::leftDrawerButtonPress);
    showStandardBar(*this);
}

void InfoListViewController::setUpTable(double top, bool refreshControls) {
    // The height is cut to whole points. The table is fixed at 320 wide rather than the screen
    // width and runs from top to the screen's bottom: a top of 5 on a 568 screen gives 563.
    const double height = std::trunc(platform::Device::current()->screenSize().height);
    msgTableView = std::make_shared<platform::TableView>(platform::Rect{0, top, 320, height - top});
    msgTableView->setBackgroundColor(platform::Color::rgb255(238, 238, 238));
    msgTableView->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    keepRowsClearOfBars(*msgTableView);
    auto me = self<InfoListViewController>();
    msgTableView->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me));
    msgTableView->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me));
    // Without these controls, footerRereshing and headerRereshing have no trigger here and paging
    // stays at page 0.
    if (refreshControls) {
        platform::addFooterWithTarget(msgTableView, me, &InfoListViewController::footerRereshing);
        platform::addHeaderWithTarget(msgTableView, me, &InfoListViewController::headerRereshing);
    }
    view()->addSubview(msgTableView);
    ifFoot = false;
    // The empty-list label comes from the scene by its tag and is raised above the table just
    // added; when it is missing, showRows skips it.
    noOrder = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kEmptyLabelTag));
    if (noOrder) view()->bringSubviewToFront(noOrder);
}

// ---- paging ---------------------------------------------------------------------------------------

void InfoListViewController::openList() {
    // Without a request the list is as a failed one leaves it.
    if (!askFirstPage(Pull::Opening)) showRows();
}

// A pull-down whose request cannot be made ends the spinner at once; otherwise pageEnded ends it.
void InfoListViewController::headerRereshing() {
    if (!askFirstPage(Pull::Down)) platform::headerEndRefreshing(msgTableView);
}

void InfoListViewController::footerRereshing() {
    // The next page follows the first; asked for before the first has come, it would be
    // overtaken by it.
    const std::int32_t page = currentPage + 1;
    // currentPage moves only after the request is made, so a refused request leaves the count as
    // it was.
    if (firstPagePending_ || !requestPage(page, pageCallBack(Pull::Up, listGeneration_, page))) {
        platform::footerEndRefreshing(msgTableView);
        return;
    }
    currentPage = page;
    ifFoot = true;
}

bool InfoListViewController::askFirstPage(Pull pull) {
    // The generation is bumped only once the request is made. From then on, replies to any earlier
    // first page or next page are no longer current, and pageEnded discards them.
    const std::uint64_t generation = listGeneration_ + 1;
    if (!requestPage(0, pageCallBack(pull, generation, 0))) return false;
    listGeneration_ = generation;
    firstPagePending_ = true;
    currentPage = 0;
    if (pull == Pull::Down) {
        // Emptied at once, so that no row can reach a record the list no longer holds.
        msgArray.clear();
        msgTableView->reloadData();
    }
    return true;
}

// Each callback carries its own pull, generation and page; the weak pointer drops replies that
// come after the screen is gone.
AppManager::CallBack InfoListViewController::pageCallBack(Pull pull, std::uint64_t generation, std::int32_t page) {
    std::weak_ptr<InfoListViewController> weak = self<InfoListViewController>();
    return [weak, pull, generation, page](const platform::HttpError*, const Json* reply) {
        if (auto screen = weak.lock()) screen->pageEnded(pull, generation, page, reply);
    };
}

void InfoListViewController::pageEnded(Pull pull, std::uint64_t generation, std::int32_t page, const Json* reply) {
    // A reply from an older generation is not shown but still ends its spinner. For example, after
    // a pull-down raises the generation from 4 to 5, page 2's reply, made under 4, is ignored and
    // the footer still stops.
    const bool current = generation == listGeneration_;
    const bool nextPage = pull == Pull::Up;
    if (current) {
        if (!nextPage) firstPagePending_ = false;
        const bool taken = pageArrived(reply, nextPage);
        // A next page that is refused gives its number back: page 3 refused returns currentPage to
        // 2, so the next pull-up asks for 3 again.
        if (nextPage && !taken && currentPage == page) currentPage = page - 1;
    }
    if (pull == Pull::Down) platform::headerEndRefreshing(msgTableView);
    if (nextPage) {
        platform::footerEndRefreshing(msgTableView);
        ifFoot = false;
    }
}

bool InfoListViewController::takePage(const Json* reply, bool nextPage) {
    // Only code 10000 counts. A null or different reply leaves msgArray as it was, but the table
    // is still redrawn.
    const bool accepted = platform::integerValue(platform::lookup(reply, "code")) == 10000;
    if (accepted) {
        // A first page replaces the list and a next page appends to it. Records that are not
        // objects are skipped, and a missing or non-array data.lists adds nothing.
        if (!nextPage) msgArray.clear();
        const Json* lists = platform::lookupPath(reply, {"data", "lists"});
        if (platform::isArray(lists))
            for (const Json& record : *lists)
                if (record.is_object()) msgArray.push_back(record);
    }
    showRows();
    return accepted;
}

void InfoListViewController::showRows() {
    // The empty label shows exactly when there are no rows.
    if (noOrder) noOrder->setHidden(!msgArray.empty());
    msgTableView->reloadData();
}

// ---- rows -----------------------------------------------------------------------------------------

long InfoListViewController::tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long) {
    return static_cast<long>(msgArray.size());
}

std::optional<double> InfoListViewController::tableViewHeightForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>&, const platform::IndexPath&) {
    return MsgCell::kHeight;
}

std::shared_ptr<platform::TableViewCell> InfoListViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) {
    auto cell = table->dequeueReusableCellWithIdentifier(MsgCell::kReuseIdentifier);
    // With no cell to reuse, one is made from MsgCell's nib, registering the nib first if needed;
    // the last top-level object is taken as the cell.
    if (!cell) {
        if (!platform::Nib::exists(MsgCell::kNibName)) MsgCell::registerNib();
        cell =
            std::dynamic_pointer_cast<platform::TableViewCell>(platform::Nib::loadNibNamed(MsgCell::kNibName).back());
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const Json& record = msgArray.at(static_cast<std::size_t>(indexPath.row));
    if (auto title = std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(MsgCell::kTitleTag)))
        title->setText(shownText(platform::lookup(record, "title")));
    if (auto date = std::dynamic_pointer_cast<platform::Label>(cell->viewWithTag(MsgCell::kDateTag)))
        showDate(*date, record);
    return cell;
}

void InfoListViewController::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                              const platform::IndexPath& indexPath) {
    // Rows outside msgArray are ignored. A record with no id hands on a null Json, which the
    // detail page then receives under kDetailKey.
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= msgArray.size()) return;
    const Json* id = platform::lookup(msgArray[static_cast<std::size_t>(indexPath.row)], "id");
    selectMsgId = id ? *id : Json();
    performSegueWithIdentifier(kDetailSegue, self<InfoListViewController>());
}

void InfoListViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
    if (segue.identifier() == kDetailSegue) segue.destinationViewController()->setValueForKey(selectMsgId, kDetailKey);
}
