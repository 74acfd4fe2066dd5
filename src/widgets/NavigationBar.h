#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The title bar that the vault screens show in place of the navigation controller's own: a title,
// a back button on the left and a text button on the right, each tap handed to a callback.
// The setters keep nothing of their own: the controls hold what was set.
class NavigationBar : public platform::View {
public:
    static constexpr const char* kNibName = "NavigationBar";

    // A new bar from its nib, with a clear background and the separator line hidden.
    static std::shared_ptr<NavigationBar> viewFromNIB();
    static void registerNib();
    std::string className() const override { return "NavigationBar"; }

    void setWkTitle(const std::string& title);
    void setWkRightStr(const std::string& text);
    void setIsRightBtnHidde(bool hidden);
    // A screen's callback should hold the screen weakly: the bar lives as long as the screen's view.
    void setLeftClick(std::function<void()> click) { leftClick_ = std::move(click); }
    void setRightClick(std::function<void()> click) { rightClick_ = std::move(click); }

    // The actions of the nib's buttons.
    void leftBtnClick(const std::shared_ptr<platform::Button>& sender);
    void rightBtnClick(const std::shared_ptr<platform::Button>& sender);

    // ---- outlets
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Button> rightBtn;
    std::shared_ptr<platform::View> contentView;
    std::shared_ptr<platform::ImageView> separateLine;
    std::shared_ptr<platform::ImageView> arrowIV;

private:
    std::function<void()> leftClick_;
    std::function<void()> rightClick_;
};
