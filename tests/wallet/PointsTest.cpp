// Points exchange: the grid's items and their states, pictures through the image cache, and the
// exchange.
#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/wallet/WalletWorld.h"
#include "util/ICFileManager.h"
#include "util/ICUtility.h"
#include "util/ImageCache.h"
#include "platform/ui/Nib.h"
#include "wallet/CollectionViewCell.h"
#include "wallet/CouponCell.h"
#include "widgets/QueryBtn.h"

using platform::Json;
using testing_support::ScriptedHttpClient;
using wallet_test::WalletWorld;

namespace {

// Every item's picture address starts with this prefix; scripted answers and cache paths below are
// keyed by the same text.
constexpr const char* kPictures = "http://127.0.0.1:8080/pictures/";

// One grid entry. The id is text while the counts are numbers. The defaults give an item that is
// offered (status 1) and in stock (nums 3), and the picture address is built from the id.
Json item(int id, int status = 1, int nums = 3) {
    return {{"id", std::to_string(id)},
            {"pic", std::string(kPictures) + "item-" + std::to_string(id) + ".png"},
            {"title", "头盔" + std::to_string(id)},
            {"required_score", 500},
            {"level_name", "青铜"},
            {"nums", nums},
            {"status", status}};
}

// A one-colour picture as PNG bytes; tests read pixel (0, 0) to tell which item's picture a view
// shows.
std::string pngOf(platform::Color color) {
    auto bytes = ICUtility::createImageWithColor(color).pngRepresentation();
    return {bytes.begin(), bytes.end()};
}

// The stored user record is set before the screen opens, because the banner takes its points from
// that record when it opens. A record of nullopt means no record at all.
struct Points : WalletWorld {
    std::shared_ptr<IntegralViewController> screen;
    explicit Points(std::optional<Json> record = Json{{"integral", "1280"}}) {
        app.session().setUserData(record);
        screen = openPoints();
    }
    // Lays out first, so cellForItemAtIndexPath gives the cell now made for item i of section 0.
    std::shared_ptr<CollectionViewCell> cell(long i) {
        ui.layout();
        return std::static_pointer_cast<CollectionViewCell>(screen->equipmentCollectionView->cellForItemAtIndexPath({0, i}));
    }
    template <class T>
    static std::shared_ptr<T> part(const std::shared_ptr<CollectionViewCell>& cell, int tag) {
        return std::dynamic_pointer_cast<T>(cell->viewWithTag(tag));
    }
    std::shared_ptr<platform::Button> button(long i) { return part<platform::Button>(cell(i), CollectionViewCell::kExchangeTag); }
    void loadItems(const Json& items, const Json& code = 10000) {
        // The code defaults to 10000, and only that code gets the shorter wait.
        answer(kEquipment, listReply(items, code));
        app.advance(code == 10000 ? 0.5 : 1.5);  // the busy overlay, and a failure toast, go
    }
};

// Entries that are not objects (the 42) are dropped, so four entries leave three items. The entry
// with a null title and a text nums still gets a cell, showing an empty title and "所需积分 " with no
// score.
TEST(Points, GridShowsEachItemsTextsAndStatesTwoAcross) {
    Points w;
    ASSERT_TRUE(w.screen);
    EXPECT_EQ(w.screen->title(), "积分兑换");
    EXPECT_EQ(w.screen->banner->integralLabel->text(), "1280");
    // The first page the screen asks for is "0".
    EXPECT_EQ(w.app.requestsTo(WalletWorld::kEquipment).back().field("page"), "0");
    // The reply's code is not looked at: a list is a list.
    w.loadItems(Json::array({item(1, 1, 3), item(2, 0, 0), {{"title", nullptr}, {"nums", "x"}}, 42}), "whatever");
    ASSERT_EQ(w.screen->equipmentArray.size(), 3u);

    auto first = w.cell(0), second = w.cell(1), third = w.cell(2);
    // Two cells of 160 x 194 points fill a row, and rows are 204 points apart.
    EXPECT_EQ(first->frame(), (platform::Rect{0, 0, 160, 194}));
    EXPECT_EQ(second->frame(), (platform::Rect{160, 0, 160, 194}));
    EXPECT_EQ(third->frame().y(), 204);
    EXPECT_EQ(Points::part<platform::Label>(first, CollectionViewCell::kTitleTag)->text(), "头盔1");
    EXPECT_EQ(Points::part<platform::Label>(first, CollectionViewCell::kScoreTag)->text(), "所需积分 500");
    EXPECT_EQ(Points::part<platform::Label>(first, CollectionViewCell::kLevelTag)->text(), "兑换等级 青铜");
    EXPECT_FALSE(first->viewWithTag(CollectionViewCell::kStockTag)->isHidden());
    EXPECT_TRUE(second->viewWithTag(CollectionViewCell::kStockTag)->isHidden());
    EXPECT_TRUE(w.button(0)->isSelected());
    EXPECT_FALSE(w.button(1)->isSelected());
    EXPECT_FALSE(w.button(1)->isUserInteractionEnabled());
    // An item of other kinds shows nothing of the platform's own.
    EXPECT_EQ(Points::part<platform::Label>(third, CollectionViewCell::kTitleTag)->text(), "");
    EXPECT_EQ(Points::part<platform::Label>(third, CollectionViewCell::kScoreTag)->text(), "所需积分 ");

    // A tap beside the button selects nothing; an unselected button takes no tap.
    w.ui.tap(first);
    EXPECT_TRUE(w.screen->equipmentCollectionView->indexPathsForSelectedItems().empty());
    EXPECT_FALSE(w.ui.tap(w.button(1)));
    EXPECT_TRUE(w.app.requestsTo(WalletWorld::kExchange).empty());

    // A reload with an empty list keeps the grid.
    w.screen->getEquipmentPageOK(nullptr);
    const Json empty = WalletWorld::listReply(Json::array());
    w.screen->getEquipmentPageOK(&empty);
    EXPECT_EQ(w.screen->equipmentArray.size(), 3u);
}

// Code 10010 counts as done: the server's message shows, and the list is asked for again. Other
// codes show the message and keep the grid.
TEST(Points, AnExchangeSendsOneRequestAndReloadsWhenItWentThrough) {
    Points w;
    w.loadItems(Json::array({item(1), item(2)}));
    ASSERT_TRUE(w.ui.tap(w.button(1)));
    ASSERT_EQ(w.app.requestsTo(WalletWorld::kExchange).size(), 1u);
    EXPECT_EQ(w.app.requestsTo(WalletWorld::kExchange).back().field("id"), "2");
    // Until its reply the button takes no more taps, even from code.
    EXPECT_FALSE(w.button(1)->isUserInteractionEnabled());
    // A direct call for another item is refused while an exchange is pending, so only one request
    // goes out.
    w.screen->costIntegral(w.button(0));
    EXPECT_EQ(w.app.requestsTo(WalletWorld::kExchange).size(), 1u);

    w.answer(WalletWorld::kExchange, {{"code", 10010}, {"msg", "兑换成功"}});
    EXPECT_TRUE(w.ui.isShowingHUD("兑换成功"));
    EXPECT_EQ(w.app.requestsTo(WalletWorld::kEquipment).size(), 2u);
    EXPECT_EQ(w.screen->banner->integralLabel->text(), "1280") << "the points stay as they were";
    w.loadItems(Json::array({item(2, 1, 0)}));
    EXPECT_EQ(w.screen->equipmentArray.size(), 1u);
    EXPECT_TRUE(w.button(0)->isUserInteractionEnabled());
    // The success message is gone one second later.
    w.app.advance(1);
    EXPECT_FALSE(w.ui.isShowingHUD("兑换成功"));

    // A refused one shows the server's words and keeps the grid; the button is open again.
    ASSERT_TRUE(w.ui.tap(w.button(0)));
    w.answer(WalletWorld::kExchange, {{"code", 10011}, {"msg", "积分不足"}});
    EXPECT_TRUE(w.ui.isShowingHUD("积分不足"));
    EXPECT_EQ(w.app.requestsTo(WalletWorld::kEquipment).size(), 2u);
    EXPECT_TRUE(w.button(0)->isUserInteractionEnabled());
    // A failed one has no words at all.
    w.app.advance(1.5);
    ASSERT_TRUE(w.ui.tap(w.button(0)));
    // A transport failure shows a message with empty text.
    w.app.http->fail(*w.app.http->findPending(WalletWorld::kExchange));
    w.app.settle();
    EXPECT_TRUE(w.ui.isShowingHUD(""));
}

// Item 1's picture is read from the cache under "serverHead", while items 2 to 4 download. Results
// are put only into cells still showing the item they were asked for.
TEST(Points, PicturesComeThroughTheCacheAndOnlyToTheItemTheyWereFor) {
    Points w(std::nullopt);
    EXPECT_EQ(w.screen->banner->integralLabel->text(), "") << "no points stored: nothing, not (null)";
    // Item 1's picture is cached already; the others download.
    const auto cached = *ImageCache::pathForUrl("serverHead", std::string(kPictures) + "item-1.png");
    ASSERT_TRUE(ICFileManager::checkAndcreateFolderForFilePath(cached));
    platform::FileManager::writeAtomically(cached, pngOf(platform::Color::green()));
    for (int i : {2, 3, 4})
        w.app.http->respondTo(std::string(kPictures) + "item-" + std::to_string(i) + ".png",
                              ScriptedHttpClient::makeResult(200, "image/png", pngOf(platform::Color::red())));
    Json items = Json::array();
    // Forty items with stock alternating between 1 and 0, so the stock mark must follow each
    // reused cell's item.
    for (int i = 1; i <= 40; ++i) items.push_back(item(i, 1, i % 2));
    w.loadItems(items);
    auto picture = [&](long i) { return Points::part<platform::ImageView>(w.cell(i), CollectionViewCell::kPictureTag); };
    EXPECT_TRUE(picture(0)->image().isEmpty()) << "read from the cache off the main thread";
    EXPECT_TRUE(picture(1)->image().isEmpty()) << "downloading, not on the main thread";
    auto downloads = [&](int item) {
        std::size_t n = 0;
        for (const auto& r : w.app.http->requests())
            n += r.url == std::string(kPictures) + "item-" + std::to_string(item) + ".png";
        return n;
    };

    // The grid scrolls on before the pictures come: the reused cells show their new items alone,
    // and what the items scrolled away asked for is neither read nor fetched.
    auto grid = w.screen->equipmentCollectionView;
    grid->setContentOffset({0, 204 * 2});
    w.ui.layout();
    // Two scrolls before any worker runs: to row 2, then to row 12, at 204 points a row, so the
    // first rows' requests are stale when they finish.
    grid->setContentOffset({0, 204 * 12});
    w.ui.layout();
    // Worker tasks run first, then main-thread completions, which lets a finished load reach a
    // cell.
    w.app.process.loop().drainWorkers();
    w.app.settle();
    ASSERT_FALSE(grid->visibleCells().empty());
    for (const auto& shown : grid->visibleCells()) {
        auto cell = std::static_pointer_cast<CollectionViewCell>(shown);
        EXPECT_TRUE(Points::part<platform::ImageView>(cell, CollectionViewCell::kPictureTag)->image().isEmpty())
            << "no picture of an item scrolled away";
        EXPECT_EQ(cell->viewWithTag(CollectionViewCell::kStockTag)->isHidden(),
                  platform::integerValue(platform::lookup(cell->item, "nums")) < 1);
    }
    // Item 2 scrolled away before its turn, so its picture was never fetched.
    EXPECT_EQ(downloads(2), 0u);

    // Back at the top the items ask again: the cached picture is read, the others downloaded and
    // stored; one that ends while its item shows fills it.
    grid->setContentOffset({0, 0});
    w.ui.layout();
    w.app.process.loop().drainWorkers();
    w.app.settle();
    // Index 0 is item 1, whose green cached picture is shown.
    EXPECT_EQ(picture(0)->image().bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{0, 255, 0, 255}));
    EXPECT_FALSE(picture(1)->image().isEmpty());
    EXPECT_FALSE(picture(2)->image().isEmpty());
    EXPECT_EQ(downloads(2), 1u);
    // A downloaded picture is also written to the cache.
    EXPECT_TRUE(ImageCache::readCached(ImageCache::pathForUrl("serverHead", std::string(kPictures) + "item-2.png")));
    w.app.http->respondTo(std::string(kPictures) + "item-5.png",
                          ScriptedHttpClient::makeResult(200, "image/png", pngOf(platform::Color::blue())));
    // The answer for item 5 is scripted only now, and the reload makes index 4 ask again and show
    // blue.
    grid->reloadData();
    w.ui.layout();
    w.app.process.loop().drainWorkers();
    w.app.settle();
    EXPECT_EQ(picture(4)->image().bitmap()->pixel(0, 0), (platform::Bitmap::Pixel{0, 0, 255, 255}));
}

// Loading the cell from its registered nib connects selectImg to the view with tag 105.
TEST(CouponCell, TakesItsSelectionMarkFromTheNib) {
    testing_support::TestProcess process;
    CouponCell::registerNib();
    auto cell = platform::Nib::loadFirst<CouponCell>(CouponCell::kNibName);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->selectImg);
    EXPECT_EQ(cell->selectImg->tag(), 105);
}

}  // namespace
