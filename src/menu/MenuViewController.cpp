/*
 * Runs the side menu once its scene is built. viewDidLoad places a table under the scene's
 * separator line and copies icons and titles from kRows. viewWillAppear refills the header from
 * the stored user record on every appearance. The table callbacks show one MenuCell per kRows
 * entry and present that entry's scene through SBManager. The head picture is loaded through
 * ImageCache, and headAddress_ decides which load may still set it.
 */
#include "menu/MenuViewController.h"

#include <cmath>
#include <string>

#include "menu/MenuCell.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/kit/DrawerController.h"
#include "platform/ui/GestureRecognizer.h"
#include "session/UserInformationManager.h"
#include "util/ImageCache.h"
#include "util/SBManager.h"
#include "util/ShownText.h"
#include "util/ViewGeometry.h"

using platform::Json;

const std::array<MenuViewController::Row, 6> MenuViewController::kRows = {{
    {"我的订单", "personal_center_ico_order", "myOrder"},
    {"账户金库", "personal_center_ico_money", "TreasuryAccount"},
    {"积分兑换", "personal_center_ico_exchange", "IntegralPage"},
    {"用户反馈", "personal_center_ico_feedback", "feedbackPage"},
    {"用户规则", "personal_center_ico_rule", "HelpCenterPage"},
    {"关于我们", "personal_center_ico_we", "aboutUS"},
}};

namespace {

// Small iPhones (480 points tall) get a shorter header; iPods and iPads keep theirs.
bool isSmallIPhone() {
    auto device = platform::Device::current();
    // Truncating first makes any height below 568 count as small, for example 480.
    return device->model().find("iPhone") != std::string::npos && std::trunc(device->screenSize().height) <= 567;
}

// The fill's share of the bar: nothing where the figures give no finite, positive share.
double experienceShare(const Json* experience, const Json* maximum) {
    // Example: 30 of 120 gives 0.25. A zero maximum yields an infinite or NaN share, and negative
    // figures yield a negative one; all of these become 0.
    const double share = platform::doubleValue(experience) / platform::doubleValue(maximum);
    return std::isfinite(share) && share > 0 ? share : 0;
}

}  // namespace

void MenuViewController::viewDidLoad() {
    const auto screen = platform::Device::current()->screenSize();
    double offset = 0;
    if (isSmallIPhone()) {
        // On small screens, the totals move 20 points up and the table moves 9 points up over the
        // separator.
        VerticalSeparateLine->setConstant(VerticalSeparateLine->constant() - 20);
        offset = 9;
    }
    // The table starts at the bottom of the separator line. Its height, screen.height − top +
    // offset, makes it end exactly at the screen's bottom.
    const double top = bottomS(*bottomSeparateLine);
    myTableView = std::make_shared<platform::TableView>(
        platform::Rect{0, top - offset, screen.width, screen.height - top + offset}, platform::TableViewStyle::Plain);
    // The controller answers both as delegate and data source, so the row callbacks below serve
    // this table.
    myTableView->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(me()));
    myTableView->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(me()));
    myTableView->registerClass<MenuCell>(MenuCell::kReuseIdentifier);
    myTableView->setBackgroundColor(platform::Color::white());
    myTableView->setSeparatorColor(platform::Color::clear());
    // A blank 20-point header leaves space above the first row.
    auto header = std::make_shared<platform::View>(platform::Rect{0, 0, screen.width, 20});
    header->setBackgroundColor(platform::Color::white());
    myTableView->setTableHeaderView(header);
    view()->addSubview(myTableView);

    // The two lists keep kRows' order, and the cell callback indexes them by row number.
    for (const auto& row : kRows) {
        iconArray.emplace_back(row.icon);
        titleArray.emplace_back(row.title);
    }
    // The tap recognizer added below needs the picture to take touches.
    headIV->setUserInteractionEnabled(true);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->addTarget(me(), &MenuViewController::headIVClick);
    headIV->addGestureRecognizer(tap);
}

void MenuViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    fillHeader();
}

void MenuViewController::fillHeader() {
    // With no stored record, the header is still filled, from an empty object.
    const Json record = UserInformationManager::shardUIManager()->userData().value_or(Json::object());
    const auto value = [&record](const char* key) { return platform::lookup(record, key); };

    headIV->setClipsToBounds(true);
    // A corner radius of half the width makes the square picture round.
    headIV->layer().setCornerRadius(widthS(*headIV) / 2);
    setHeadImage(platform::stringValue(value("user_header")));

    nameLabel->setText(shownText(value("user_name")));
    titleLabel->setText(shownText(value("level")));
    gradeLabel->setText(shownText(value("user_score")));
    experienceLabel->setText(
        platform::format("经验值[%@/%@]", shownText(value("experience")), shownText(value("max_experience"))));
    orderCountLabel->setText(shownText(value("user_order_total")));
    incomeLabel->setText(shownText(value("user_order_price")));

    // The bar is 80% of the screen width, for example 256 on a 320-point screen. The scene's
    // layout function reads this constant.
    experienceBGWidth->setConstant(platform::Device::current()->screenSize().width * 0.8);
    // The fill is the share times the bar's width, for example 0.25 × 256 = 64.
    experienceBlueWidth->setConstant(experienceShare(value("experience"), value("max_experience")) *
                                     widthS(*experienceBGIV));
}

void MenuViewController::setHeadImage(const std::string& address) {
    headAddress_ = address;
    // An empty address skips the cache lookup, and having no cache path means the default picture
    // is shown.
    const auto path = address.empty() ? std::nullopt : ImageCache::pathForUrl(kHeadCategory, address);
    if (!path) {
        headIV->setPictureLoad(nullptr);
        headIV->setImage(platform::Image::named(kDefaultHead));
        return;
    }
    // Held weakly so a pending load does not keep the controller alive.
    std::weak_ptr<MenuViewController> weak = me();
    ImageCache::loadPicture(headIV, *path, address, [weak, address](const platform::Image& picture, bool downloaded) {
        auto menu = weak.lock();
        // A reply for any address other than the one last asked for is dropped, so a slow older
        // load cannot replace a newer picture.
        if (!menu || menu->headAddress_ != address) return;
        auto head = menu->headIV;
        if (picture.isEmpty()) {
            head->setImage(platform::Image::named(kDefaultHead));
            return;
        }
        head->setImage(picture);
        // Only a freshly downloaded picture fades in over 0.3 seconds; a cached one appears at
        // once.
        if (!downloaded) return;
        head->setAlpha(0);
        platform::View::animate(0.3, [head] { head->setAlpha(1); });
    });
}

// ---- rows ---------------------------------------------------------------------------------------

long MenuViewController::tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long) {
    // Six rows, one per kRows entry.
    return static_cast<long>(kRows.size());
}

std::optional<double> MenuViewController::tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                                          const platform::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<platform::TableViewCell> MenuViewController::tableViewCellForRowAtIndexPath(
    const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) {
    // The cast holds because viewDidLoad registered MenuCell under this identifier.
    auto cell = std::static_pointer_cast<MenuCell>(
        table->dequeueReusableCellWithIdentifier(MenuCell::kReuseIdentifier, indexPath));
    const auto row = static_cast<std::size_t>(indexPath.row);
    cell->setBackgroundColor(platform::Color::clear());
    // at() throws for a row past the lists, which are filled in viewDidLoad.
    cell->icon->setImage(platform::Image::named(iconArray.at(row)));
    cell->title->setText(titleArray.at(row));
    return cell;
}

void MenuViewController::tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>&,
                                                          const platform::IndexPath& indexPath) {
    // Presents the row's scene from the storyboard with kPresentDelay; unlike the head tap, this
    // does not close the drawer.
    SBManager::sharedSBManager()->storyboardWithName(kStoryboardName, kRows.at(static_cast<std::size_t>(indexPath.row)).scene,
                                                     true, me(), kPresentDelay);
}

void MenuViewController::headIVClick() {
    // The drawer is closed only when the menu's parent is a drawer container.
    if (auto drawer = std::dynamic_pointer_cast<platform::DrawerController>(parentViewController()))
        drawer->closeDrawerAnimated(true);
    SBManager::sharedSBManager()->storyboardWithName(kStoryboardName, kProfileScene, true, me(), kPresentDelay);
}
