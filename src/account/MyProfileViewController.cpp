/*
 * Fills the profile page from the session's stored user record and lets the courier close it.
 * viewDidLoad copies the record into myProfileData, finds the picture, the labels and the gender
 * marks by the tags loadView gave them, and fills each one it finds. setHeadImage passes the
 * picture's address to the image cache, whose callback sets the picture or the default one. A
 * second alert button clears the session's sign, ID and record before the page closes.
 */
#include "account/MyProfileViewController.h"

#include "platform/foundation/Text.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "session/UserInformationManager.h"
#include "util/ImageCache.h"

using platform::Json;

namespace {

// A text field of the record as a label shows it: anything but a text shows nothing.
std::string textOf(const Json& record, const char* key) { return platform::stringValue(platform::lookup(record, key)); }

void showDefault(platform::ImageView& view) { view.setImage(platform::Image::named(MyProfileViewController::kDefaultPicture)); }

}  // namespace

void MyProfileViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("个人资料");
    // The page may be shown without a navigation controller, and then the bar is left as it is.
    if (auto nav = navigationController()) nav->navigationBar()->setTintColor(platform::Color::black());
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withImage(
        platform::Image::named("map_ico_return"), platform::BarButtonItemStyle::Plain, me(),
        &MyProfileViewController::leftDrawerButtonPress));

    auto session = UserInformationManager::shardUIManager();
    const auto record = session->userData();
    // A missing record, or one that is not an object, becomes an empty object, so every lookup
    // below finds nothing and each label shows empty text.
    myProfileData = record && record->is_object() ? *record : Json::object();

    // Views are found by tag and cast; a view that is missing or of another type leaves its outlet
    // null, and that part is skipped.
    headImg = std::dynamic_pointer_cast<platform::ImageView>(view()->viewWithTag(kHeadTag));
    if (headImg) {
        headImg->setClipsToBounds(true);
        // Half the width turns the square picture into a circle: the scene's 72-point picture gets
        // a radius of 36, and clipping cuts the image to that circle.
        headImg->layer().setCornerRadius(headImg->frame().width() / 2);
        setHeadImage(platform::lookup(myProfileData, "user_header"));
    }
    nameLabel = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kNameTag));
    dataLabel = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kBirthdayTag));
    cityLabel = std::dynamic_pointer_cast<platform::Label>(view()->viewWithTag(kCityTag));
    if (nameLabel) nameLabel->setText(textOf(myProfileData, "user_name"));
    if (dataLabel) dataLabel->setText(textOf(myProfileData, "user_birthday"));
    // A place part that is not stored shows as nothing, as every missing value does.
    if (cityLabel)
        cityLabel->setText(
            platform::format("%@-%@", session->currentProvice().value_or(""), session->currentCity().value_or("")));

    // Gender 0 hides mark 301, so mark 300 stays visible; any other value hides 300 and leaves
    // 301.
    const bool genderZero = platform::integerValue(platform::lookup(myProfileData, "user_gender")) == 0;
    if (auto mark = view()->viewWithTag(genderZero ? kGenderOtherTag : kGenderZeroTag)) mark->setHidden(true);
}

void MyProfileViewController::leftDrawerButtonPress() { dismissViewControllerAnimated(true); }

void MyProfileViewController::setHeadImage(const Json* address) {
    // The cache path is asked for only when the address is a text; any other value goes straight
    // to the default picture.
    const auto path = platform::isText(address) ? ImageCache::pathForUrl(kCacheCategory, platform::stringValue(address))
                                                : std::nullopt;
    // No address, or one whose picture could not be kept: nothing to fetch.
    if (!path) {
        showDefault(*headImg);
        return;
    }
    // The callback holds the view weakly, so a load that ends after the page has gone changes
    // nothing.
    std::weak_ptr<platform::ImageView> target = headImg;
    ImageCache::loadPicture(headImg, *path, platform::stringValue(address),
                            [target](const platform::Image& picture, bool downloaded) {
                                auto view = target.lock();
                                if (!view) return;
                                // An empty picture, as from a failed download, falls back to the
                                // default one.
                                if (picture.isEmpty()) {
                                    showDefault(*view);
                                    return;
                                }
                                view->setImage(picture);
                                // A picture the cache already had appears at once; only a
                                // downloaded one fades in from transparent over kFadeDuration (0.3
                                // s).
                                if (!downloaded) return;
                                view->setAlpha(0);
                                platform::View::animate(kFadeDuration, [view] { view->setAlpha(1.0); });
                            });
}

void MyProfileViewController::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>&,
                                                            long buttonIndex) {
    // Index 0, the cancel button, leaves the session as it is.
    if (buttonIndex != 1) return;
    auto session = UserInformationManager::shardUIManager();
    session->setUserSign(std::nullopt);
    session->setUserID(std::nullopt);
    session->setUserData(std::nullopt);
    // The session is cleared before the page closes, so whatever appears next sees no login.
    dismissViewControllerAnimated(false);
}
