// The collection view with its flow layout: where items go, which cells exist and are reused, and
// what a tap selects.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

namespace platform {
// gtest finds this overload by argument-dependent lookup, so it must sit in namespace platform.
// Failure messages then print a Rect as {x, y, width, height} instead of as raw bytes.
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << "}";
}
}  // namespace platform

using namespace platform;
using testing_support::TestProcess;
using testing_support::UIDriver;

namespace {

// Items as the flow delegate sizes them; -1 leaves a value to the layout.
struct Grid : CollectionViewDataSource, CollectionViewDelegateFlowLayout {
    // The braces make a one-element vector holding 0, which is one section with no items. Each
    // element is one section's item count.
    std::vector<long> items{0};
    // Per-item size overrides. An index path missing here makes the delegate return nullopt, so
    // the layout's own itemSize applies to it.
    std::map<IndexPath, Size> sizes;
    // Left empty, every section uses the layout's sectionInset. Once set, this value replaces it
    // for every section.
    std::optional<EdgeInsets> inset;
    // Index paths for which should-select returns false, so a tap on them selects nothing and
    // didSelect is not called.
    std::set<IndexPath> unselectable;
    std::vector<IndexPath> selected;
    // Every index path a cell was requested for, in request order.
    std::vector<IndexPath> asked;

    long numberOfSectionsInCollectionView(const std::shared_ptr<CollectionView>&) override {
        return static_cast<long>(items.size());
    }
    long collectionViewNumberOfItemsInSection(const std::shared_ptr<CollectionView>&, long s) override {
        return items[static_cast<std::size_t>(s)];
    }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(const std::shared_ptr<CollectionView>& cv,
                                                                            const IndexPath& ip) override {
        asked.push_back(ip);
        // The cell comes from the reuse pool, or from the factory registered in SetUp when none is
        // free.
        auto cell = cv->dequeueReusableCellWithReuseIdentifier("Item", ip);
        // Tag 7 is the Label that the fixture's factory puts in every cell. The text is rewritten
        // on each request because a reused cell still carries its previous item's text.
        std::static_pointer_cast<Label>(cell->contentView()->viewWithTag(7))->setText(ip.description());
        return cell;
    }
    std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(const std::shared_ptr<CollectionView>&,
                                                                 CollectionViewLayout&, const IndexPath& ip) override {
        auto it = sizes.find(ip);
        return it == sizes.end() ? std::nullopt : std::optional<Size>(it->second);
    }
    std::optional<EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(const std::shared_ptr<CollectionView>&,
                                                                        CollectionViewLayout&, long) override {
        return inset;
    }
    bool collectionViewShouldSelectItemAtIndexPath(const std::shared_ptr<CollectionView>&, const IndexPath& ip) override {
        return !unselectable.count(ip);
    }
    void collectionViewDidSelectItemAtIndexPath(const std::shared_ptr<CollectionView>&, const IndexPath& ip) override {
        selected.push_back(ip);
    }
};

struct CollectionViewTest : ::testing::Test {
    TestProcess process;
    UIDriver ui{process};
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<CollectionViewFlowLayout> layout = std::make_shared<CollectionViewFlowLayout>();
    std::shared_ptr<Grid> grid = std::make_shared<Grid>();
    std::shared_ptr<CollectionView> view;
    int cellsMade = 0;

    // The window gets its root screen and is shown before the collection view is added, so the
    // view's layout passes run inside a visible window.
    void SetUp() override {
        auto screen = std::make_shared<ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        view = std::make_shared<CollectionView>(Rect{0, 64, 320, 504}, layout);
        // Each call of this factory counts in cellsMade, which is how the reuse test tells newly
        // made cells from reused ones.
        view->registerClass("Item", [this](const std::string&) {
            ++cellsMade;
            auto cell = std::make_shared<CollectionViewCell>();
            auto label = std::make_shared<Label>(Rect{0, 0, 40, 20});
            label->setTag(7);
            cell->contentView()->addSubview(label);
            return cell;
        });
        view->setDataSource(grid);
        view->setDelegate(grid);
        screen->view()->addSubview(view);
    }

    // Reads frames from the layout's attributes rather than from cells, so items scrolled out of
    // view are included too.
    std::vector<Rect> frames(long section = 0) {
        std::vector<Rect> out;
        for (long i = 0; i < view->numberOfItemsInSection(section); ++i)
            out.push_back(view->layoutAttributesForItemAtIndexPath({section, i})->frame);
        return out;
    }
};

struct FlowCase {
    const char* name;
    Size item;
    double itemSpacing, lineSpacing;
    EdgeInsets inset;
    long count;
    std::vector<Rect> frames;
    double contentHeight;
};

TEST_F(CollectionViewTest, FlowLayoutFillsLinesJustifiesThemAndCentresALoneItem) {
    // Worked numbers on the 320-point width. In the second case three items need 3*90+2*10 = 290
    // points, so the spare width makes each gap (320-270)/2 = 25, and the lone fourth item is
    // centred at (320-90)/2 = 115. With insets {8,10,4,10} the line is 300 wide, the last item
    // ends flush at 10+300-100 = 210, and the height is 8+30+10+30+4 = 82. An empty section still
    // takes its insets as height: 5+5 = 10.
    const FlowCase cases[] = {
        {"two columns of half the width, no gaps", {160, 194}, 0, 10, {}, 5,
         {{0, 0, 160, 194}, {160, 0, 160, 194}, {0, 204, 160, 194}, {160, 204, 160, 194}, {80, 408, 160, 194}},
         602},
        {"spare width shared between the items", {90, 40}, 10, 5, {}, 4,
         {{0, 0, 90, 40}, {115, 0, 90, 40}, {230, 0, 90, 40}, {115, 45, 90, 40}}, 85},
        {"insets narrow the lines and pad the content", {100, 30}, 10, 10, {8, 10, 4, 10}, 4,
         {{10, 8, 100, 30}, {210, 8, 100, 30}, {10, 48, 100, 30}, {210, 48, 100, 30}}, 82},
        {"an item wider than the line gets a line of its own", {400, 20}, 10, 0, {}, 2,
         {{-40, 0, 400, 20}, {-40, 20, 400, 20}}, 40},
        {"no items", {50, 50}, 10, 10, {5, 0, 5, 0}, 0, {}, 10},
    };
    // Every case reuses the same view. reloadData after changing the layout and the count makes
    // the layout recompute, and SCOPED_TRACE names the case that fails.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layout->setItemSize(c.item);
        layout->setMinimumInteritemSpacing(c.itemSpacing);
        layout->setMinimumLineSpacing(c.lineSpacing);
        layout->setSectionInset(c.inset);
        grid->items = {c.count};
        view->reloadData();
        // In the first case lines sit 194+10 apart (0, 204, 408), the odd fifth item is centred at
        // 80, and the height is 3*194+2*10 = 602. An item 400 wide lands at x = (320-400)/2 = -40.
        EXPECT_EQ(frames(), c.frames);
        EXPECT_EQ(view->contentSize(), (Size{320, c.contentHeight}));
    }
}

// The line is 320-5-5 = 310 wide, and three 100-point items with 5-point gaps fill it exactly (x
// 5, 110, 215). The 60-point item sets the line height, and the 40-point ones are centred in it at
// y (60-40)/2 = 10.
TEST_F(CollectionViewTest, DelegateSizesAndInsetsWinAndItemsSitMidLine) {
    layout->setItemSize({100, 40});
    layout->setMinimumInteritemSpacing(5);
    grid->items = {3, 1};
    grid->sizes[{0, 1}] = {100, 60};
    grid->inset = EdgeInsets{0, 5, 10, 5};
    view->reloadData();
    EXPECT_EQ(frames(0), (std::vector<Rect>{{5, 10, 100, 40}, {110, 0, 100, 60}, {215, 10, 100, 40}}));
    // The second section starts under the first's bottom inset.
    EXPECT_EQ(frames(1), (std::vector<Rect>{{110, 70, 100, 40}}));
    // (150, 5) falls inside item {0,1} at {110,0,100,60}. (150, 65) lies in the 10-point bottom
    // inset between the sections, which holds no item, so no index path comes back.
    EXPECT_EQ(view->indexPathForItemAtPoint({150, 5}), (IndexPath{0, 1}));
    EXPECT_EQ(view->indexPathForItemAtPoint({150, 65}), std::nullopt);
}

TEST_F(CollectionViewTest, OnlyItemsInViewHaveCellsAndScrolledOutCellsAreReused) {
    layout->setItemSize({160, 194});
    layout->setMinimumInteritemSpacing(0);
    grid->items = {200};
    view->reloadData();
    ui.layout();
    // 504 points show lines 0..2 (each 204 apart).
    EXPECT_EQ(view->visibleCells().size(), 6u);
    // Six cells were made for six visible items, so no cell was made ahead of need.
    EXPECT_EQ(cellsMade, 6);
    auto first = view->cellForItemAtIndexPath({0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame(), (Rect{0, 0, 160, 194}));
    EXPECT_EQ(first->collectionView(), view);

    view->setContentOffset({0, 204 * 3});
    ui.layout();
    EXPECT_FALSE(view->cellForItemAtIndexPath({0, 0}));
    EXPECT_EQ(view->indexPathsForVisibleItems().front(), (IndexPath{0, 6}));
    EXPECT_EQ(cellsMade, 6) << "the cells that left the view came back for the new items";
    auto label = std::static_pointer_cast<Label>(view->cellForItemAtIndexPath({0, 7})->contentView()->viewWithTag(7));
    EXPECT_EQ(label->text(), "{0,7}");
    // 100 lines of 194 points with 99 gaps of 10 give 20390, which equals 100*204-10.
    EXPECT_EQ(view->contentSize().height, 100 * 204 - 10);

    // Fewer items: the offset comes back inside the content.
    grid->items = {4};
    view->reloadData();
    EXPECT_EQ(view->contentOffset().y, 0);
    EXPECT_EQ(view->visibleCells().size(), 4u);

    // Dequeuing an identifier that was never registered throws rather than returning a null cell.
    EXPECT_THROW(view->dequeueReusableCellWithReuseIdentifier("Other", {0, 0}), UIKitError);
}

TEST_F(CollectionViewTest, ATapSelectsUnlessRefusedAndAButtonKeepsItsTap) {
    layout->setItemSize({160, 100});
    grid->items = {4};
    grid->unselectable = {{0, 1}};
    view->reloadData();
    ui.layout();
    int buttonTaps = 0;
    // The button's frame is in the cell's content-view coordinates, so it covers part of item 2
    // only.
    auto button = std::make_shared<Button>(Rect{100, 60, 50, 30});
    button->addAction(nullptr, "tap", [&](const std::shared_ptr<Control>&) { ++buttonTaps; }, ControlEventTouchUpInside);
    view->cellForItemAtIndexPath({0, 2})->contentView()->addSubview(button);

    // The delegate refuses item 1, so this tap neither selects it nor calls didSelect.
    ASSERT_TRUE(ui.tap(view->cellForItemAtIndexPath({0, 1})));
    EXPECT_TRUE(grid->selected.empty());
    ASSERT_TRUE(ui.tap(view->cellForItemAtIndexPath({0, 0})));
    EXPECT_EQ(grid->selected, (std::vector<IndexPath>{{0, 0}}));
    EXPECT_TRUE(view->cellForItemAtIndexPath({0, 0})->isSelected());
    // The button takes the touch, so the tap does not also select item 2, and selected keeps its
    // single entry.
    ASSERT_TRUE(ui.tap(button));
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(grid->selected.size(), 1u);

    // Selecting item 3 deselects item 0, so only one item is selected at a time.
    ASSERT_TRUE(ui.tap(view->cellForItemAtIndexPath({0, 3})));
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 3}}));
    EXPECT_FALSE(view->cellForItemAtIndexPath({0, 0})->isSelected());
    // reloadData clears the selection.
    view->reloadData();
    EXPECT_TRUE(view->indexPathsForSelectedItems().empty());
}

TEST_F(CollectionViewTest, ASelectedBackgroundShowsWhileSelectedOrHighlighted) {
    // The selected background is hidden unless the cell is highlighted or selected, and either
    // state alone shows it.
    auto cell = std::make_shared<CollectionViewCell>();
    cell->setSelectedBackgroundView(std::make_shared<View>());
    EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());
    cell->setHighlighted(true);
    EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
    cell->setHighlighted(false);
    cell->setSelected(true);
    EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
    cell->setSelected(false);
    EXPECT_TRUE(cell->selectedBackgroundView()->isHidden());
}

}  // namespace
