// The hall's daily picture: shown over the whole hall when its address is new, and otherwise once
// per calendar day; a tap opens its link.
#include "orders/LinkRules.h"
#include "orders/StartViewController.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kit/DimmedOverlay.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "util/ImageCache.h"

using platform::Json;

namespace {

constexpr const char* kSavedUrlKey = "saveimgUrl";
constexpr const char* kOpenDayKey = "openTime";
constexpr const char* kShownByRepeatKey = "ifTodayOpen";

// The view `levels` steps above `view` (the highest there is when the tree is shallower).
std::shared_ptr<platform::View> ancestor(const std::shared_ptr<platform::View>& view, int levels) {
    auto current = view;
    for (int i = 0; i < levels; ++i) {
        auto parent = current->superview();
        if (!parent) break;
        current = parent;
    }
    return current;
}

}  // namespace

void StartViewController::loadHomepageImageOK(const Json* reply) {
    if (platform::integerValue(platform::lookup(reply, "code")) != 10000) return;
    const Json* img = platform::lookupPath(reply, {"data", "img"});
    const Json* url = platform::lookupPath(reply, {"data", "url"});
    openUrl = platform::isText(url) ? std::optional<std::string>(platform::stringValue(url)) : std::nullopt;
    // A reply without a picture address has nothing to show and nothing to remember.
    if (!platform::isText(img)) return;
    const std::string address = platform::stringValue(img);

    auto defaults = platform::UserDefaults::standardUserDefaults();
    const std::string today = platform::DateFormatter::format(platform::mainLoop().now(), "yyyy-MM-dd");
    const auto saved = defaults->stringForKey(kSavedUrlKey);
    const auto day = defaults->stringForKey(kOpenDayKey);
    const std::int64_t shownByRepeat = platform::integerValue(defaults->objectForKey(kShownByRepeatKey));

    if (address != saved) {
        defaults->setString(address, kSavedUrlKey);
        defaults->setString(today, kOpenDayKey);

        addPictureOverlay(4);
        const double y = std::trunc(platform::Device::current()->screenSize().height) == 480 ? 40 : 90;
        adImg = std::make_shared<platform::ImageView>(platform::Rect{10, y, 300, 400});
        adImg->layer().setCornerRadius(5);
        adImg->setClipsToBounds(true);
        setAdImage(address);
        if (openUrl && platform::utf16Length(*openUrl) > 7) addPictureTap();
        holedView->addSubview(adImg);
        closeImgBtn = std::make_shared<platform::Button>(platform::Rect{290, y - 10, 25, 25});
    } else if (today != day || shownByRepeat == 0) {
        defaults->setString("1", kShownByRepeatKey);
        defaults->setString(address, kSavedUrlKey);
        defaults->setString(today, kOpenDayKey);

        addPictureOverlay(3);
        adImg = std::make_shared<platform::ImageView>(platform::Rect{10, 70, 300, 400});
        setAdImage(address);
        holedView->addSubview(adImg);
        closeImgBtn = std::make_shared<platform::Button>(platform::Rect{290, 70, 20, 20});
        if (openUrl && platform::utf16Length(*openUrl) >= 8) addPictureTap();
    } else {
        return;
    }
    closeImgBtn->setImage(platform::Image::named("xx"), platform::ControlStateNormal);
    closeImgBtn->addTarget(me(), &StartViewController::closeImg, platform::ControlEventTouchUpInside);
    holedView->addSubview(closeImgBtn);
}

void StartViewController::addPictureOverlay(int levelsUp) {
    holedView = std::make_shared<platform::DimmedOverlay>(view()->frame());
    ancestor(view(), levelsUp)->addSubview(holedView);
}

void StartViewController::addPictureTap() {
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    tap->setNumberOfTouchesRequired(1);
    tap->setNumberOfTapsRequired(1);
    tap->addTarget(me(), &StartViewController::handleSingleFingerEvent);
    adImg->addGestureRecognizer(tap);
}

void StartViewController::setAdImage(const std::string& address) {
    adImg->setUserInteractionEnabled(true);
    const auto path = ImageCache::pathForUrl("adImage", address);
    // A picture whose name cannot be kept is not fetched either.
    if (!path) return;
    // The picture goes into the view it was asked for, even if a newer overlay has come since; a
    // cached one shows without a fade.
    std::weak_ptr<platform::ImageView> weak = adImg;
    ImageCache::loadPicture(adImg, *path, address, [weak](const platform::Image& picture, bool downloaded) {
        auto target = weak.lock();
        if (!target || picture.isEmpty()) return;
        target->setImage(picture);
        if (!downloaded) return;
        target->setAlpha(0);
        platform::View::animate(0.3, [target] { target->setAlpha(1); });
    });
}

void StartViewController::closeImg(const std::shared_ptr<platform::Button>& sender) {
    // The overlay that holds the tapped button goes, also when a newer one lies above it.
    auto overlay = sender ? std::dynamic_pointer_cast<platform::DimmedOverlay>(sender->superview()) : nullptr;
    if (!overlay) overlay = holedView;
    if (!overlay) return;
    overlay->removeHoles();
    overlay->removeFromSuperview();
}

void StartViewController::handleSingleFingerEvent(const std::shared_ptr<platform::GestureRecognizer>&) {
    // Only web links are opened: the link is server text and must not start other apps.
    if (openUrl && LinkRules::isWebLink(*openUrl)) platform::Application::sharedApplication()->openURL(*openUrl);
}
