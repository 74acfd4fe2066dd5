#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "api/AppManager.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Label;
}

// What the message centre and the help centre share: a titled list of the platform's records
// (one "title" each, rows of MsgCell) over a grey scene with an empty label (tag 119), a tap that
// opens the record's page by the segue "goMsgDetail" with its "id", and the list's paging.
//
// Paging: the first page replaces the rows, each further page is added after them. A pull-down
// starts the list again, and a page asked for before it no longer counts when it comes. A page
// number is spent only when its page came with code 10000, so a pull-up that failed or could not
// go out leaves the next pull-up asking for the same page, and every pull ends its control.
class InfoListViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
public:
    static constexpr int kEmptyLabelTag = 119;
    static constexpr const char* kDetailSegue = "goMsgDetail";
    static constexpr const char* kDetailKey = "_selectMsgId";

    void loadView() override;  // the scene, InfoListViewControllerScene.cpp
    void prepareForSegue(platform::StoryboardSegue& segue, const std::any& sender) override;

    // Pull-down and pull-up.
    void headerRereshing();
    void footerRereshing();
    virtual void leftDrawerButtonPress() = 0;

    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                           const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override;

    std::shared_ptr<platform::TableView> msgTableView;
    // The rows, as the server sent them (objects only), in reply order.
    std::vector<platform::Json> msgArray;
    std::shared_ptr<platform::Label> noOrder;
    // The "id" of the row last tapped, as received.
    platform::Json selectMsgId;
    // A pull-up is under way.
    bool ifFoot = false;
    // The last page asked for; 0 after opening and after each pull-down.
    std::int32_t currentPage = 0;

protected:
    explicit InfoListViewController(std::string emptyText) : emptyText_(std::move(emptyText)) {}

    // Title, black tint, the bar shown with its standard look, and "map_ico_return" leading back.
    void setUpBar(const std::string& title);
    // The list at `top` down to the bottom of the screen, under the bars, with or without the
    // pull-down and pull-up controls; then the empty label in front of it.
    void setUpTable(double top, bool refreshControls);
    // The first page, as the list opens.
    void openList();

    // Sends the request for page `page` ("%d"); false when it could not go out.
    virtual bool requestPage(std::int32_t page, AppManager::CallBack callBack) = 0;
    // A page's reply (none after a failure), handed on to the screen's own handler; true when its
    // rows were taken in.
    virtual bool pageArrived(const platform::Json* reply, bool nextPage) = 0;
    // Fills the row's date label (or hides it).
    virtual void showDate(platform::Label& dateLabel, const platform::Json& record) const = 0;

    // The common reply handling: with code 10000 the rows of "data"."lists" replace the list (or
    // are added after it for a next page); whatever the reply, the empty label follows the rows
    // and the table is redrawn. True when the rows were taken in.
    bool takePage(const platform::Json* reply, bool nextPage);

private:
    enum class Pull { Opening, Down, Up };
    // Asks for a first page; false when it could not go out (the rows then stay).
    bool askFirstPage(Pull pull);
    AppManager::CallBack pageCallBack(Pull pull, std::uint64_t generation, std::int32_t page);
    void pageEnded(Pull pull, std::uint64_t generation, std::int32_t page, const platform::Json* reply);
    void showRows();

    std::string emptyText_;
    // Bumped when the list starts again: replies to earlier requests are then dropped.
    std::uint64_t listGeneration_ = 0;
    bool firstPagePending_ = false;
};
