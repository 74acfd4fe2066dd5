/*
 * Tests TableView cell reuse, reloading, selection and hit testing. A ListScreen controller acts
 * as both data source and delegate, and a RowCell comes from a registered nib. The fixture
 * registers the nib, fills 30 rows, makes the screen the window's root and settles, so viewDidLoad
 * builds the table and registers the nib under "Row". Every cellForRow call sets the title (unless
 * the row is "*") and replaces the button callback, while the button's action is wired only once,
 * in the nib.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

// A row cell with one button, made by its nib: the button's action is wired once, when the nib
// wakes, and calls the cell's callback.
class RowCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    std::shared_ptr<Button> button;
    std::shared_ptr<Label> title;
    std::function<void()> callback;
    int awakeCount = 0;
    // Counts nib wakes, so tests can tell a freshly loaded cell from a reused one.
    void awakeFromNib() override { ++awakeCount; }
    void buttonTapped() {
        if (callback) callback();
    }
};

void registerRowCellNib() {
    // Each run of the nib factory builds one whole cell, with the title under tag 201 and the
    // button under tag 300. Wiring the button here, not in cellForRow, keeps exactly one action
    // per cell however often the cell is reused.
    Nib::registerNib("TableTestRowCell", [](const std::shared_ptr<void>&) {
        auto cell = std::make_shared<RowCell>(TableViewCellStyle::Default, "");
        cell->setFrame({0, 0, 320, 60});
        cell->title = std::make_shared<Label>(Rect{10, 5, 200, 20});
        cell->title->setTag(201);
        cell->button = std::make_shared<Button>(Rect{220, 10, 80, 40});
        cell->button->setTag(300);
        cell->contentView()->addSubview(cell->title);
        cell->contentView()->addSubview(cell->button);
        cell->button->addTarget(cell, &RowCell::buttonTapped, ControlEventTouchUpInside);
        return std::vector<std::shared_ptr<View>>{cell};
    });
}

class ListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<std::string> rows;
    std::shared_ptr<TableView> table;
    int countQueries = 0;
    std::vector<std::string> buttonTaps;
    std::vector<IndexPath> selections;
    int cellsMade = 0;

    void viewDidLoad() override {
        table = std::make_shared<TableView>(Rect{0, 64, 320, 504});
        // shared_from_this requires the screen to be owned by a shared_ptr before its view loads,
        // as the fixture's screen is.
        table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<TableViewDelegate>(shared_from_this()));
        table->registerNib("TableTestRowCell", "Row");
        view()->addSubview(table);
    }
    long tableViewNumberOfRowsInSection(const std::shared_ptr<TableView>&, long) override {
        ++countQueries;
        return static_cast<long>(rows.size());
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<TableView>&,
                                                          const IndexPath&) override {
        return 60;
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<TableView>& tv,
                                                                 const IndexPath& ip) override {
        auto cell = std::static_pointer_cast<RowCell>(tv->dequeueReusableCellWithIdentifier("Row", ip));
        ++cellsMade;
        std::string row = rows[ip.row];
        // Rows marked "*" leave the title alone, as a data source that forgets a field does.
        if (row != "*") cell->title->setText(row);
        // The callback holds the screen weakly, because the screen owns the table that owns the
        // cell. It copies the row text, so a tap reports the row the cell shows now.
        std::weak_ptr<ListScreen> weak = self<ListScreen>();
        cell->callback = [weak, row] {
            if (auto s = weak.lock()) s->buttonTaps.push_back(row);
        };
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<TableView>&, const IndexPath& ip) override {
        selections.push_back(ip);
    }
};

struct TableTest : ::testing::Test {
    TestProcess process;
    UIDriver ui{process};
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();

    void SetUp() override {
        // The nib has to be registered before the window loads the screen's view, because
        // viewDidLoad registers the nib name with the table.
        registerRowCellNib();
        for (int i = 0; i < 30; ++i) screen->rows.push_back("row " + std::to_string(i));
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        ui.settle();
    }
};

TEST_F(TableTest, OnlyRowsInViewHaveCellsAndScrolledOutCellsAreReused) {
    // 504 points of 60-point rows: rows 0..8 are in view.
    auto visible = screen->table->indexPathsForVisibleRows();
    // 504 points of 60-point rows reach 8.4 rows, so rows 0 to 8 are at least partly shown.
    ASSERT_EQ(visible.size(), 9u);
    EXPECT_EQ(visible.back(), (IndexPath{0, 8}));
    auto firstCell = screen->table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(firstCell);

    // 600 / 60 puts row 10 at the top, and (600 + 504) / 60 = 18.4 ends the view inside row 18.
    screen->table->setContentOffset({0, 600});  // rows 10..18
    ui.layout();
    // Row 0 is out of view, so it has no cell. Its cell was reused and now serves a row that is in
    // view.
    EXPECT_EQ(screen->table->cellForRowAtIndexPath({0, 0}), nullptr);
    std::set<TableViewCell*> cells;
    for (auto& c : screen->table->visibleCells()) cells.insert(c.get());
    EXPECT_TRUE(cells.count(firstCell.get())) << "the cell of row 0 came back for another row";
    EXPECT_LE(cells.size(), 10u);
    // Each cell was made by the nib once: reuse does not load the nib again.
    for (auto& c : screen->table->visibleCells()) EXPECT_EQ(std::static_pointer_cast<RowCell>(c)->awakeCount, 1);
}

TEST_F(TableTest, AReusedCellKeepsWhatTheDataSourceDoesNotSetAgain) {
    auto cell = std::static_pointer_cast<RowCell>(screen->table->cellForRowAtIndexPath({0, 0}));
    // Marking the row "*" makes cellForRow skip the title, so the reused cell keeps its old text.
    screen->rows[0] = "*";
    screen->table->reloadData();
    ui.layout();
    auto again = std::static_pointer_cast<RowCell>(screen->table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(again);
    // Some reused cell now shows row 0 with the title of whatever row it showed before.
    EXPECT_NE(again->title->text(), "*");
    // The title still starts with "row ", left over from the cell's earlier row.
    EXPECT_EQ(again->title->text().rfind("row ", 0), 0u);
}

TEST_F(TableTest, ReloadAsksForTheRowCountAtOnce) {
    int before = screen->countQueries;
    screen->rows.resize(3);
    screen->table->reloadData();
    // reloadData asks the data source for the row count before it returns, without waiting for
    // layout. Three rows of 60 points make the content 180 high.
    EXPECT_GT(screen->countQueries, before);
    EXPECT_EQ(screen->table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(screen->table->visibleCells().size(), 3u);
    EXPECT_EQ(screen->table->contentSize().height, 180);
}

TEST_F(TableTest, ARowButtonActsOnceForItsOwnRowAfterReuse) {
    // Three reloads dequeue and configure the cells again. The button still has one action,
    // because cellForRow only swaps the callback.
    for (int round = 0; round < 3; ++round) {
        screen->table->reloadData();
        ui.layout();
    }
    auto cell = std::static_pointer_cast<RowCell>(screen->table->cellForRowAtIndexPath({0, 2}));
    EXPECT_EQ(cell->button->actionCount(ControlEventTouchUpInside), 1u);
    ASSERT_TRUE(ui.tap(cell->button));
    EXPECT_EQ(screen->buttonTaps, (std::vector<std::string>{"row 2"}));
    // The button takes the touch, so the row beneath it is not selected.
    EXPECT_TRUE(screen->selections.empty()) << "a button in a row does not select the row";
}

TEST_F(TableTest, ATapOnARowHitsTheContentViewAndSelectsTheRow) {
    auto cell = screen->table->cellForRowAtIndexPath({0, 1});
    auto title = cell->viewWithTag(201);
    // Hit testing the title's centre in window coordinates finds the cell's content view, not the
    // label.
    Point p = title->convertPointToView(title->bounds().center(), nullptr);
    auto hit = window->hitTest(p);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->className(), "UITableViewCellContentView");
    EXPECT_EQ(hit->superview(), cell);

    EXPECT_TRUE(ui.tap(title));
    EXPECT_EQ(screen->selections, (std::vector<IndexPath>{{0, 1}}));
    EXPECT_EQ(screen->table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    EXPECT_EQ(screen->table->indexPathForCell(cell), (IndexPath{0, 1}));
    // Deselecting without animation clears the cell's selected state at once.
    screen->table->deselectRowAtIndexPath({0, 1}, false);
    EXPECT_FALSE(cell->isSelected());
}

TEST_F(TableTest, HiddenOrDisabledControlsAreNotTappable) {
    // Each state is checked on its own and put back before the next one.
    auto cell = std::static_pointer_cast<RowCell>(screen->table->cellForRowAtIndexPath({0, 0}));
    cell->button->setEnabled(false);
    EXPECT_FALSE(ui.tap(cell->button));
    cell->button->setEnabled(true);
    cell->button->setHidden(true);
    EXPECT_FALSE(ui.tap(cell->button));
    cell->button->setHidden(false);
    cell->button->setUserInteractionEnabled(false);
    EXPECT_FALSE(ui.tap(cell->button));
    EXPECT_TRUE(screen->buttonTaps.empty());
    // The disabled and the untouchable button let the touch through to the row beneath; the
    // hidden one was not tapped at all.
    EXPECT_EQ(screen->selections.size(), 2u);
}

TEST_F(TableTest, DequeueWithoutRegistrationGivesNoneOrFails) {
    // With no index path, an unregistered identifier gives null. With an index path, the table
    // throws UIKitError instead.
    EXPECT_EQ(screen->table->dequeueReusableCellWithIdentifier("Unknown"), nullptr);
    EXPECT_THROW(screen->table->dequeueReusableCellWithIdentifier("Unknown", {0, 0}), UIKitError);
    screen->table->registerClass<TableViewCell>("Plain");
    auto plain = screen->table->dequeueReusableCellWithIdentifier("Plain");
    ASSERT_TRUE(plain);
    // A cell made from a registered class gets the same content view class as a nib cell and keeps
    // its reuse identifier.
    EXPECT_EQ(plain->contentView()->className(), "UITableViewCellContentView");
    EXPECT_EQ(plain->reuseIdentifier(), "Plain");
}

}  // namespace

namespace {

TEST(NibTest, LoadingWakesEveryViewAndAnUnknownNameFails) {
    TestProcess process;
    // This test has its own TestProcess, so the nib must be registered again. loadFirst returns
    // the nib's first view, woken once.
    registerRowCellNib();
    auto cell = Nib::loadFirst<RowCell>("TableTestRowCell");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->awakeCount, 1);
    EXPECT_EQ(cell->viewWithTag(300), cell->button);
    EXPECT_THROW(Nib::loadNibNamed("NoSuchNib"), UIKitError);
}

}  // namespace
