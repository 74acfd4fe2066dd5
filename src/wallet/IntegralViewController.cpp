/*
 * Builds the points-exchange screen and runs its two requests. viewDidLoad stacks a full-width
 * points banner (filled from the stored user data), a grey strip and a hairline, then a vertical
 * grid that fills the rest of the screen; loadItems asks for the equipment page, and
 * getEquipmentPageOK stores the reply's items in equipmentArray and reloads the grid. Cells are
 * filled from equipmentArray, and each cell keeps its item so that costIntegral can read the
 * item's id when the item's button is tapped. costIntegral sends the exchange and records the id
 * in exchanging_, which blocks further exchanges until buyEquipmentOK clears it, shows the reply's
 * message and reloads. Callbacks hold only a weak pointer, so a reply that comes after the screen
 * has gone does nothing.
 */
#include "wallet/IntegralViewController.h"

#include "api/AppManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Nib.h"
#include "session/UserInformationManager.h"
#include "util/ImageCache.h"
#include "util/ShownText.h"
#include "util/ViewGeometry.h"
#include "wallet/CollectionViewCell.h"
#include "widgets/MessageHUD.h"
#include "widgets/QueryBtn.h"

using platform::Json;

namespace {

// Reply code that buyEquipmentOK compares with; when the exchange reply carries it, the item list
// is requested again.
constexpr std::int64_t kExchanged = 10010;

// Finds the cell's subview with this tag and casts it to T; the result is null when no subview has
// the tag or it is of another type.
template <class T>
std::shared_ptr<T> part(const std::shared_ptr<CollectionViewCell>& cell, int tag) {
    return std::dynamic_pointer_cast<T>(cell->viewWithTag(tag));
}

// The item's "id" as shown text; both sending an exchange and matching exchanging_ go through
// this, so the two always compare the same form.
std::string itemId(const Json& item) { return shownText(platform::lookup(item, "id")); }

}  // namespace

void IntegralViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    const auto screen = platform::Device::current()->screenSize();
    setTitle("积分兑换");
    // The scene's grey, under the white item cards.
    view()->setBackgroundColor(platform::Color::rgb255(238, 238, 238));
    if (auto nav = navigationController()) nav->navigationBar()->setTintColor(platform::Color::black());
    navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Image::named("map_ico_return"), platform::BarButtonItemStyle::Plain,
                                           me(), &IntegralViewController::leftDrawerButtonPress),
        true);

    // The banner spans the screen width at y 64; the strip and the hairline below take their y
    // from the bottom of the view above them, so a change in the banner's height moves them both.
    banner = QueryBtn::viewFromNIBWithStyle(QueryBtnStylePoints);
    setWidthS(*banner, screen.width);
    setOriginS(*banner, {0, 64});
    view()->addSubview(banner);
    auto strip = std::make_shared<platform::View>(platform::Rect{0, bottomS(*banner), screen.width, 10});
    strip->setBackgroundColor(platform::Color::rgb255(238, 238, 238));
    view()->addSubview(strip);
    auto line = std::make_shared<platform::ImageView>(platform::Image::named("task_img_line.png"));
    line->setFrame({0, bottomS(*strip), screen.width, 1});
    view()->addSubview(line);

    // With no stored user data an empty object is used, so the "integral" lookup finds nothing and
    // the banner shows shownText of that.
    const Json record = UserInformationManager::shardUIManager()->userData().value_or(Json::object());
    banner->setIntegral(shownText(platform::lookup(record, "integral")));

    // The request is sent before the grid below is made; its reply reaches the grid only through
    // getEquipmentPageOK.
    loadItems();

    auto layout = std::make_shared<platform::CollectionViewFlowLayout>();
    layout->setScrollDirection(platform::CollectionViewScrollDirection::Vertical);
    // The grid starts under the hairline and takes the remaining height: with top 139 on a
    // 667-point screen it is 528 high.
    const double top = bottomS(*line);
    equipmentCollectionView =
        std::make_shared<platform::CollectionView>(platform::Rect{0, top, screen.width, screen.height - top}, layout);
    equipmentCollectionView->setBackgroundColor(platform::Color::clear());
    equipmentCollectionView->setClipsToBounds(true);
    equipmentCollectionView->setDataSource(std::static_pointer_cast<platform::CollectionViewDataSource>(me()));
    equipmentCollectionView->setDelegate(std::static_pointer_cast<platform::CollectionViewDelegate>(me()));
    // The nib is registered once per process; the check keeps a second visit to this screen from
    // registering it again.
    if (!platform::Nib::exists(CollectionViewCell::kNibName)) CollectionViewCell::registerNib();
    equipmentCollectionView->registerNib(CollectionViewCell::kNibName, CollectionViewCell::kNibName);
    view()->addSubview(equipmentCollectionView);
}

void IntegralViewController::leftDrawerButtonPress() { dismissViewControllerAnimated(false); }

void IntegralViewController::loadItems() {
    // Weak so that a pending request does not keep the screen alive; the error argument is ignored
    // and the reply, which may be null, is passed on.
    std::weak_ptr<IntegralViewController> weak = me();
    if (auto client = AppManager::sharedManager())
        client->getEquipmentPage("0", [weak](const platform::HttpError*, const Json* reply) {
            if (auto screen = weak.lock()) screen->getEquipmentPageOK(reply);
        });
}

void IntegralViewController::getEquipmentPageOK(const Json* reply) {
    // The items must sit in reply.data.lists as an array; when they do not, the grid keeps what it
    // shows.
    const Json* lists = platform::lookupPath(reply, {"data", "lists"});
    if (!platform::isArray(lists)) return;
    Json items = Json::array();
    // Entries that are not objects are dropped, so each cell can look up its keys in its item.
    for (const auto& item : *lists)
        if (item.is_object()) items.push_back(item);
    // An empty list leaves the previous items in place instead of clearing the grid.
    if (items.empty()) return;
    equipmentArray = std::move(items);
    equipmentCollectionView->reloadData();
}

// ---- the grid -----------------------------------------------------------------------------------

long IntegralViewController::collectionViewNumberOfItemsInSection(const std::shared_ptr<platform::CollectionView>&,
                                                                  long) {
    // A single section is assumed; the section argument is not read.
    return static_cast<long>(equipmentArray.size());
}

std::shared_ptr<platform::CollectionViewCell> IntegralViewController::collectionViewCellForItemAtIndexPath(
    const std::shared_ptr<platform::CollectionView>& view, const platform::IndexPath& indexPath) {
    // The static cast relies on the registered nib making CollectionViewCell objects.
    auto cell = std::static_pointer_cast<CollectionViewCell>(
        view->dequeueReusableCellWithReuseIdentifier(CollectionViewCell::kNibName, indexPath));
    // The item is stored in the cell so that costIntegral can find its id from the tapped button.
    cell->item = equipmentArray.at(static_cast<std::size_t>(indexPath.item()));
    const auto value = [&cell](const char* key) { return platform::lookup(cell->item, key); };

    // Every part is set again: a reused cell shows nothing of the item it had before.
    part<platform::View>(cell, CollectionViewCell::kStockTag)->setHidden(platform::integerValue(value("nums")) < 1);
    auto button = part<platform::Button>(cell, CollectionViewCell::kExchangeTag);
    button->addTarget(me(), &IntegralViewController::costIntegral, platform::ControlEventTouchUpInside);
    setNewsHeadImage(shownText(value("pic")), cell);
    part<platform::Label>(cell, CollectionViewCell::kTitleTag)->setText(shownText(value("title")));
    part<platform::Label>(cell, CollectionViewCell::kScoreTag)
        ->setText(platform::format("所需积分 %@", shownText(value("required_score"))));
    part<platform::Label>(cell, CollectionViewCell::kLevelTag)
        ->setText(platform::format("兑换等级 %@", shownText(value("level_name"))));
    // A nonzero status selects the button and lets it take taps. While an exchange waits, only the
    // cell whose id equals exchanging_ is blocked: with exchanging_ "42", the other cells stay
    // tappable.
    const bool open = platform::integerValue(value("status")) != 0;
    button->setSelected(open);
    button->setUserInteractionEnabled(open && exchanging_ != itemId(cell->item));
    return cell;
}

void IntegralViewController::setNewsHeadImage(const std::string& address, const std::shared_ptr<CollectionViewCell>& cell) {
    auto picture = part<platform::ImageView>(cell, CollectionViewCell::kPictureTag);
    // Cleared first so that a reused cell does not show its previous item's picture while the new
    // one loads.
    picture->setImage(platform::Image());
    const auto path = ImageCache::pathForUrl(kPictureCategory, address);
    // When the cache gives no path for the address, the picture's loader is cleared and the
    // picture stays empty.
    if (!path) {
        picture->setPictureLoad(nullptr);
        return;
    }
    // Weak so that the load does not keep the image view alive; the callback's flag is not read.
    std::weak_ptr<platform::ImageView> weak = picture;
    ImageCache::loadPicture(picture, *path, address, [weak](const platform::Image& image, bool) {
        if (auto view = weak.lock()) view->setImage(image);
    });
}

// ---- exchange -----------------------------------------------------------------------------------

void IntegralViewController::costIntegral(const std::shared_ptr<platform::Button>& sender) {
    // A null sender gives no superview, so the search below finds no cell and the method returns.
    auto content = sender ? sender->superview() : nullptr;
    // The button lies on the card in the cell's content view.
    std::shared_ptr<CollectionViewCell> cell;
    for (auto v = content; v && !cell; v = v->superview()) cell = std::dynamic_pointer_cast<CollectionViewCell>(v);
    // At most one exchange is in flight: while exchanging_ holds an id, every tap returns here.
    if (!cell || exchanging_) return;
    const std::string id = itemId(cell->item);
    std::weak_ptr<IntegralViewController> weak = me();
    auto client = AppManager::sharedManager();
    const bool sent = client && client->buyEquipment(id, [weak](const platform::HttpError*, const Json* reply) {
        if (auto screen = weak.lock()) screen->buyEquipmentOK(reply);
    });
    // With no client, or when buyEquipment reports the request was not sent, nothing is recorded
    // and the button stays tappable.
    if (!sent) return;
    exchanging_ = id;
    sender->setUserInteractionEnabled(false);
}

void IntegralViewController::buyEquipmentOK(const Json* reply) {
    // Cleared before the reload so that cellForItem enables the buttons again.
    exchanging_.reset();
    // A null reply shows the message view with no text; otherwise the reply's "msg" is shown for
    // kMessageDelay seconds.
    MessageHUD::showMessag(reply ? std::optional<std::string>(shownText(platform::lookup(reply, "msg"))) : std::nullopt,
                           view(), kMessageDelay);
    // The buttons take taps again; an exchanged item's grid loads again.
    equipmentCollectionView->reloadData();
    // Only a reply code equal to kExchanged requests the items again, so the grid then shows the
    // list the server returns.
    if (platform::integerValue(platform::lookup(reply, "code")) == kExchanged) loadItems();
}
