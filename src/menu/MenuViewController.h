#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

// The side menu (scene "Menu"), the main window's left drawer: a header with the courier's picture
// and figures from the stored user record, refilled on every appearance, and six rows, each of
// which presents one screen in a navigation controller of its own while the drawer stays open.
// A tap on the picture closes the drawer and presents the profile page.
class MenuViewController : public platform::ViewController,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "Menu";
    static constexpr const char* kStoryboardName = "Storyboard";
    static constexpr const char* kProfileScene = "MyProfile";
    static constexpr const char* kHeadCategory = "userHead";
    static constexpr const char* kDefaultHead = "ic_default_ava";
    static constexpr double kPresentDelay = 0.3;
    static constexpr double kRowHeight = 52;

    struct Row {
        const char* title;
        const char* icon;
        const char* scene;
    };
    static const std::array<Row, 6> kRows;

    std::string className() const override { return "MenuViewController"; }

    // The scene (MenuViewControllerScene.cpp).
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                          const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override;

    void headIVClick();
    // The courier's picture from the image cache, else downloaded; "ic_default_ava" for none.
    void setHeadImage(const std::string& address);

    // ---- outlets of the scene
    std::shared_ptr<platform::ImageView> headIV;
    std::shared_ptr<platform::Label> nameLabel;
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> gradeLabel;
    std::shared_ptr<platform::Label> experienceLabel;
    std::shared_ptr<platform::ImageView> experienceBGIV;
    std::shared_ptr<platform::ImageView> ExperienceBlueIV;
    std::shared_ptr<platform::LayoutConstraint> experienceBGWidth;
    std::shared_ptr<platform::LayoutConstraint> experienceBlueWidth;
    std::shared_ptr<platform::Label> orderCountLabel;
    std::shared_ptr<platform::Label> incomeLabel;
    std::shared_ptr<platform::ImageView> bottomSeparateLine;
    std::shared_ptr<platform::LayoutConstraint> VerticalSeparateLine;

    // ---- made in code
    std::shared_ptr<platform::TableView> myTableView;
    std::vector<std::string> iconArray;
    std::vector<std::string> titleArray;

private:
    void fillHeader();
    std::shared_ptr<MenuViewController> me() { return self<MenuViewController>(); }
    // The address of the picture last asked for: a download for an older one shows nothing.
    std::string headAddress_;
};
