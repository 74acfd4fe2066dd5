#pragma once
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

// "个人资料", the courier's profile page, presented from the side menu's picture: the picture as a
// circle, the name, birthday, province and city, and the gender mark, all from the user record of
// the last login.
class MyProfileViewController : public platform::ViewController, public platform::AlertViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "MyProfile";
    static constexpr int kHeadTag = 99;
    static constexpr int kNameTag = 100;
    static constexpr int kBirthdayTag = 101;
    static constexpr int kCityTag = 102;
    // The gender marks: 300 stands for 0 (and for no gender given), 301 for any other value.
    static constexpr int kGenderZeroTag = 300;
    static constexpr int kGenderOtherTag = 301;
    static constexpr const char* kCacheCategory = "proFileHead";
    static constexpr const char* kDefaultPicture = "ic_default_ava";
    static constexpr double kFadeDuration = 0.3;

    std::string className() const override { return "MyProfileViewController"; }

    // The storyboard scene: the picture, the labels and the two marks (MyProfileViewControllerScene.cpp).
    void loadView() override;
    void viewDidLoad() override;

    void leftDrawerButtonPress();
    // The picture from the image cache, else downloaded on the worker queue; the default one when
    // there is no address or the download fails.
    void setHeadImage(const platform::Json* address);
    // The page shows no alert; a second button would end the session and close the page.
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;

    // A copy of the stored user record, taken when the view loads.
    platform::Json myProfileData = platform::Json::object();

    // ---- outlets
    std::shared_ptr<platform::ImageView> headImg;
    std::shared_ptr<platform::Label> nameLabel;
    std::shared_ptr<platform::Label> dataLabel;
    std::shared_ptr<platform::Label> cityLabel;

private:
    std::shared_ptr<MyProfileViewController> me() { return self<MyProfileViewController>(); }
};
