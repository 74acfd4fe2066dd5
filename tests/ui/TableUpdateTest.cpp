/*
 * Drives a table view through row and section updates, using a fixture that fills one section with
 * twelve one-letter rows, settles the window, then clears the record of requested cells so each
 * test sees only the requests its own update causes. Each test changes the data source first and
 * tells the table second, because the table checks that the new row counts add up. The tests check
 * which index paths were fetched, that kept cells are the same objects, where the selection moves,
 * and which animations the animator holds, advancing the test process clock to finish them.
 */
#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

// A list of named rows, 50 points each, in a table that shows 8 of them; it counts the cells it is
// asked for, row by row.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // Starts with one empty section so SetUp can push into sections[0]; the table's section count
    // is this vector's size.
    std::vector<std::vector<std::string>> sections{{}};
    // Every index path the table asked a cell for, in order; tests compare it with the rows an
    // update should fetch, so a cell the table keeps never shows up here.
    std::vector<IndexPath> asked;

    long numberOfSectionsInTableView(const std::shared_ptr<TableView>&) override {
        return static_cast<long>(sections.size());
    }
    long tableViewNumberOfRowsInSection(const std::shared_ptr<TableView>&, long s) override {
        // Indexes with no bounds check; s comes from the table, below the section count given
        // above.
        return static_cast<long>(sections[s].size());
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<TableView>& table,
                                                                  const IndexPath& ip) override {
        // Recorded before dequeuing, so the request counts even for a recycled cell.
        asked.push_back(ip);
        auto cell = table->dequeueReusableCellWithIdentifier("Row", ip);
        cell->textLabel()->setText(sections[ip.section][ip.row]);
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<TableView>&,
                                                           const IndexPath&) override {
        // Every row is 50 points, so the 400-point table shows rows 0 to 7 and row n's top is at y
        // = 50 n, for example 100 for row 2.
        return 50;
    }
};

struct TableUpdateTest : ::testing::Test {
    TestProcess process;
    UIDriver ui{process};
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect{0, 0, 320, 400});

    void SetUp() override {
        // 'a' through 'l' gives twelve rows, four more than fit, so rows exist below the visible
        // area.
        for (char c = 'a'; c <= 'l'; ++c) rows->sections[0].push_back(std::string(1, c));
        table->registerClass<TableViewCell>("Row");
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        window->makeKeyAndVisible();
        // The asked list is cleared only after settling, so the initial load of eight cells is not
        // counted by any test.
        ui.settle();
        rows->asked.clear();
    }

    // The text each visible row shows, top to bottom.
    std::vector<std::string> shown() {
        std::vector<std::string> texts;
        for (const auto& ip : table->indexPathsForVisibleRows())
            texts.push_back(table->cellForRowAtIndexPath(ip)->textLabel()->text());
        return texts;
    }
    std::shared_ptr<TableViewCell> cell(long row, long section = 0) {
        return table->cellForRowAtIndexPath({section, row});
    }
    // A cell counts as in the table only while its superview is the table itself.
    bool isInTable(const std::shared_ptr<TableViewCell>& c) { return c->superview() == table; }
};

TEST_F(TableUpdateTest, AReloadedRowAsksForItsOwnCellOnlyAndTheOthersStay) {
    auto first = cell(0);
    rows->sections[0][2] = "C";
    table->reloadRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::None);
    // Only row 2 is fetched again; rows 0, 1 and 3 to 7 keep their cell objects, which is why
    // first still matches.
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(cell(0), first);
    EXPECT_EQ(shown(), (std::vector<std::string>{"a", "b", "C", "d", "e", "f", "g", "h"}));
}

TEST_F(TableUpdateTest, TheSelectionAndTheCellsFollowInsertedAndDeletedRows) {
    // Selects row 3, "d", without animating or scrolling.
    table->selectRowAtIndexPath(IndexPath{0, 3}, false, TableViewScrollPosition::None);
    auto selectedCell = cell(3);

    rows->sections[0].insert(rows->sections[0].begin(), "new");
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::None);
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 0}}));
    // One row inserted above moves the selection from 3 to 4, and the same cell object follows it.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    EXPECT_EQ(cell(4), selectedCell);
    EXPECT_TRUE(selectedCell->isSelected());
    EXPECT_EQ(shown(), (std::vector<std::string>{"new", "a", "b", "c", "d", "e", "f", "g"}));

    // Removes "new" and "a", old rows 0 and 1, so the selection moves from 4 down to 2.
    rows->sections[0].erase(rows->sections[0].begin(), rows->sections[0].begin() + 2);
    table->deleteRowsAtIndexPaths({{0, 0}, {0, 1}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(cell(2), selectedCell);
    EXPECT_EQ(shown(), (std::vector<std::string>{"b", "c", "d", "e", "f", "g", "h", "i"}));

    // Row 2 is now the selected "d"; deleting it clears the selection and unselects its cell.
    rows->sections[0].erase(rows->sections[0].begin() + 2);
    table->deleteRowsAtIndexPaths({{0, 2}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_FALSE(selectedCell->isSelected());
    // A reloaded row is no longer selected.
    table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
    // Uses the overload without an animation argument.
    table->reloadRowsAtIndexPaths({{0, 1}});
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

TEST_F(TableUpdateTest, ABatchNamesDeletionsAsBeforeAndInsertionsAsAfterAndAppliesOnce) {
    auto a = cell(0), c = cell(2);
    // Before: a b c d ...; delete b and d (old rows 1, 3), insert x at the top and y after c.
    rows->sections[0] = {"x", "a", "c", "y", "e", "f", "g", "h", "i", "j", "k", "l"};
    table->beginUpdates();
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::None);
    // A nested begin only deepens the batch; nothing is applied until the outermost end.
    table->beginUpdates();
    table->insertRowsAtIndexPaths({{0, 3}, {0, 0}}, TableViewRowAnimation::None);
    table->endUpdates();
    EXPECT_TRUE(rows->asked.empty()) << "an inner end applies nothing";
    // Row 3 here still means old row "d", even though it is issued after the insertions, since
    // deletions always refer to the table before the batch.
    table->deleteRowsAtIndexPaths({{0, 3}}, TableViewRowAnimation::None);
    table->endUpdates();
    // The insertions were given as 3 then 0, but the cells are fetched in ascending order. "a"
    // moves from 0 to 1, and "c" stays at 2 because one row is removed above it and one is added.
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 0}, {0, 3}}));
    EXPECT_EQ(cell(1), a);
    EXPECT_EQ(cell(2), c);
    EXPECT_EQ(shown(), (std::vector<std::string>{"x", "a", "c", "y", "e", "f", "g", "h"}));
}

TEST_F(TableUpdateTest, RowsComeGoAndMoveOnTheClock) {
    auto gone = cell(1), below = cell(2);
    rows->sections[0].erase(rows->sections[0].begin() + 1);
    // With Fade the removed cell stays in the table at alpha 0, and row 2 slides from y 100 to y
    // 50.
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    // The deleted row fades where it was while the row below slides up into its place.
    EXPECT_TRUE(isInTable(gone));
    EXPECT_EQ(gone->alpha(), 0);
    ASSERT_EQ(Animator::shared()->animationsFor(*gone).size(), 1u);
    auto slide = Animator::shared()->animationsFor(*below);
    ASSERT_EQ(slide.size(), 1u);
    EXPECT_EQ(std::get<Rect>(slide[0].from).y(), 100);
    EXPECT_EQ(std::get<Rect>(slide[0].to).y(), 50);
    EXPECT_EQ(slide[0].duration, TableView::kRowAnimationDuration);

    rows->sections[0].insert(rows->sections[0].begin(), "new");
    // The new cell's frame is already final, but its animation starts at x 320, the table's width,
    // just off the right edge.
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Right);
    auto added = cell(0);
    auto comes = Animator::shared()->animationsFor(*added);
    ASSERT_EQ(comes.size(), 1u);
    EXPECT_EQ(std::get<Rect>(comes[0].from), (Rect{320, 0, 320, 50}));
    EXPECT_EQ(added->frame(), (Rect{0, 0, 320, 50}));

    // Just short of the duration the leaving cell is still a subview; the last 0.01 removes it.
    process.advance(TableView::kRowAnimationDuration - 0.01);
    EXPECT_TRUE(isInTable(gone));
    process.advance(0.01);
    EXPECT_FALSE(isInTable(gone));
    EXPECT_EQ(gone->alpha(), 1) << "the cell goes back to the reuse queue whole";
    EXPECT_FALSE(Animator::shared()->hasRunningAnimations());
    // A dequeue without an index path hands back the cell that just left, restored to alpha 1.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("Row"), gone);
}

TEST_F(TableUpdateTest, ReloadingDataCutsLeavingRowsShort) {
    auto gone = cell(0);
    rows->sections[0].erase(rows->sections[0].begin());
    table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Left);
    // reloadData in the middle of the animation removes the leaving cell at once and drops its
    // animation.
    table->reloadData();
    EXPECT_FALSE(isInTable(gone));
    EXPECT_TRUE(Animator::shared()->animationsFor(*gone).empty());
    process.advance(1);
    EXPECT_EQ(shown().front(), "b");
}

TEST_F(TableUpdateTest, CountsThatDoNotAddUpAreRefusedAndTheTableStartsAgainFromItsData) {
    rows->sections[0].push_back("m");
    // The data now has 13 rows while the table counts 12, and deleting one would expect 11; the
    // call throws and the table reloads from its data, giving 13.
    EXPECT_THROW(table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::None), UIKitError);
    EXPECT_EQ(table->numberOfRowsInSection(0), 13);
    EXPECT_EQ(shown().front(), "a");
    rows->sections[0].push_back("n");
    // The data now has 14 rows; row 40 is past the end, so this is refused.
    EXPECT_THROW(table->insertRowsAtIndexPaths({{0, 40}}, TableViewRowAnimation::None), UIKitError);
    EXPECT_THROW(table->reloadRowsAtIndexPaths({{0, 14}}), UIKitError);
    rows->sections[0].push_back("o");
    // This insert is accepted only if the table counted 14 rows before it (14 + 1 = 15), so the
    // refused calls above also re-read the data.
    table->insertRowsAtIndexPaths({{0, 14}}, TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfRowsInSection(0), 15);
}

TEST_F(TableUpdateTest, AReloadedSectionAsksForItsRowsInViewAndKeepsNoneOfItsCells) {
    auto before = cell(0);
    // The reload fetches both new rows, keeps none of the old cells, and gives each new cell one
    // fade-in animation ending at alpha 1.
    rows->sections[0] = {"p", "q"};  // a reloaded section may change its count
    table->reloadSections({0}, TableViewRowAnimation::Fade);
    EXPECT_EQ(rows->asked, (std::vector<IndexPath>{{0, 0}, {0, 1}}));
    EXPECT_NE(cell(0), before);
    EXPECT_EQ(cell(0)->alpha(), 1);
    EXPECT_EQ(Animator::shared()->animationsFor(*cell(0)).size(), 1u) << "the new row fades in";
    EXPECT_EQ(shown(), (std::vector<std::string>{"p", "q"}));
}

TEST_F(TableUpdateTest, ANewTableHeaderMovesTheRowsAndKeepsTheirCells) {
    auto first = cell(0);
    // A 100-point header pushes row 0 down to y 100; layout moves the existing cells without
    // asking the data source.
    table->setTableHeaderView(std::make_shared<View>(Rect{0, 0, 320, 100}));
    ui.layout();
    EXPECT_TRUE(rows->asked.empty());
    EXPECT_EQ(cell(0), first);
    EXPECT_EQ(first->frame().y(), 100);
}

}  // namespace
