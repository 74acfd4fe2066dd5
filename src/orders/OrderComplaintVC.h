#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "widgets/WKTextView.h"

namespace platform {
class Button;
class GestureRecognizer;
class LayoutConstraint;
}  // namespace platform

class ComplaintPopUpView;
class QueryBtn;

// "订单异常" (scene "OrderComplaintVC", pushed by the in-service screen): four problems to tick, a
// text field, a help panel that slides down from under its banner, and a bar button that calls
// customer service. Nothing on it is sent anywhere: the platform takes no complaints, so the
// bottom button only closes the screen, and the ticks and text go with it.
class OrderComplaintVC : public platform::ViewController,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate,
                         public WKTextViewDelegate {
public:
    static constexpr const char* kSceneIdentifier = "OrderComplaintVC";
    static constexpr const char* kPlaceholder =
        "您可以在上方选择或直接输入您要投诉的内容，我们的客服会在工作时间与您联系。(选填)";
    static constexpr double kOptionHeight = 41;
    static constexpr double kBannerHeight = 40;
    static constexpr double kPopDuration = 0.5;
    static constexpr double kShadeAlpha = 0.5;
    static constexpr double kFormTop = 64;
    static constexpr double kFormTopEditing = -80;
    static constexpr double kFormMoveDuration = 0.2;

    std::string className() const override { return "OrderComplaintVC"; }

    void loadView() override;  // the scene, OrderComplaintVCScene.cpp
    void viewDidLoad() override;

    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        const std::shared_ptr<platform::TableView>& table, const platform::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                          const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override;

    // The banner's tap: folds the help panel out or in.
    void togglePopUp();
    // A tap on the shade: as the banner's tap.
    void tapClick(const std::shared_ptr<platform::GestureRecognizer>& sender);
    void WKTextViewDidBeginEditing(const std::shared_ptr<WKTextView>& textView) override;
    void WKTextViewDidEndEditing(const std::shared_ptr<WKTextView>& textView) override;
    // A touch that no control takes puts the keyboard away.
    void touchesBegan(const platform::Touches& touches, const platform::Event& event) override;
    void hideKeyboard();
    // "联系客服".
    void rightDrawerButton();
    void submit();
    void leftDrawerButtonPress();

    // ---- outlets (the scene binds them) and what viewDidLoad makes
    std::shared_ptr<WKTextView> textView;
    std::shared_ptr<platform::LayoutConstraint> bgViewTop;
    std::shared_ptr<platform::View> bgView;
    std::shared_ptr<platform::TableView> tableView;
    std::shared_ptr<platform::View> QbtnSuperView;
    std::shared_ptr<platform::Button> submitButton;
    std::vector<std::string> datasource;
    std::shared_ptr<QueryBtn> qbtn;
    std::shared_ptr<platform::View> shadeView;
    std::shared_ptr<ComplaintPopUpView> popView;

private:
    std::shared_ptr<OrderComplaintVC> me() { return self<OrderComplaintVC>(); }
    void moveForm(double top);

    // A fold under way: taps wait for it to end, so that the banner's state, the panel and the
    // shade always agree.
    bool popMoving_ = false;
};
