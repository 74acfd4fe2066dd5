#pragma once
// Stand-ins for the screens that the shell opens or talks to but that are built in their own
// folders, so that start-up, the main window and push routing run before those screens exist.
// Each keeps the class name and the operations the shell calls, and records those calls.
//
// When a screen lands: delete its block here (and in Placeholders.cpp), include its header here in
// its place, and check its factory line in StoryboardScenes.cpp. A stand-in whose class a real
// header under src/ also declares fails the app tests, so the two never meet in one build.
#include <memory>
#include <string>

#include "platform/kit/DrawerController.h"
#include "platform/ui/ViewController.h"

// ---- order hall, scene "Stylers" ---------------------------------------------------------------
#include "orders/StartViewController.h"

// ---- in-service screen, scene "inService" --------------------------------------------------------
#include "orders/InServiceViewController.h"

// ---- order detail, history, customer numbers and complaint screen -------------------------------
#include "orders/MyOrderViewController.h"
#include "orders/OrderComplaintVC.h"
#include "orders/OrderDetailViewController.h"
#include "orders/OrderPhoneViewController.h"

// ---- side menu, scene "Menu", and the drawer's visual effects ----------------------------------
#include "menu/DrawerVisualStateManager.h"
#include "menu/MenuViewController.h"

// ---- vault and points, presented by the menu ----------------------------------------------------
#include "wallet/DayInComeDetailVC.h"
#include "wallet/DepositSettlementRecordVC.h"
#include "wallet/IntegralViewController.h"
#include "wallet/TreasuryAccountVC.h"

// ---- screens the menu and the vault open that are not built yet ----------------------------------
// A titled page with a back button, so that the courier can leave it: it dismisses what the menu
// presented and pops what a list pushed (showing the navigation bar that the vault hides).
class PagePlaceholder : public platform::ViewController {
public:
    explicit PagePlaceholder(std::string pageTitle) : pageTitle_(std::move(pageTitle)) {}
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void back();

private:
    std::string pageTitle_;
};

// Feedback, scene "feedbackPage".
class FeedbackViewController : public PagePlaceholder {
public:
    FeedbackViewController() : PagePlaceholder("用户反馈") {}
    std::string className() const override { return "FeedbackViewController"; }
};

// The help centre, scene "HelpCenterPage".
class HelpCenterViewController : public PagePlaceholder {
public:
    HelpCenterViewController() : PagePlaceholder("帮助中心") {}
    std::string className() const override { return "HelpCenterViewController"; }
};

// A help topic, scene "helpPage", pushed by the vault for its settlement rules and by the
// in-service screen for its rewards.
class HelpDetailViewController : public PagePlaceholder {
public:
    // The vault hands over the topic id under the key "_selectMsgId" and sets the title itself.
    HelpDetailViewController() : PagePlaceholder("") {
        registerKey("_selectMsgId", [this](const platform::Json& id) { selectMsgId = platform::stringValue(id); },
                    [this] { return platform::Json(selectMsgId); });
    }
    std::string className() const override { return "HelpDetailViewController"; }
    // The in-service screen sets its topic ("5") this way.
    void setSelectMsgId(const std::string& topic) { selectMsgId = topic; }
    std::string selectMsgId;
};

// The about page, scene "aboutUS".
class AboutUsViewController : public PagePlaceholder {
public:
    AboutUsViewController() : PagePlaceholder("关于我们") {}
    std::string className() const override { return "AboutUsViewController"; }
};

// ---- first-launch guide, made in code ----------------------------------------------------------
#include "account/WelcomeUserViewController.h"

// ---- login screen, scene "loginPage" -------------------------------------------------------------
#include "account/LoginViewController.h"

// ---- registration and password reset, scene "RegisterVC", pushed by the login screen -------------
#include "account/RegisterVC.h"

// ---- profile form, reached by "goSubmitProfile" ---------------------------------------------------
#include "account/SubmitMyProfileViewController.h"

// ---- waiting for approval, reached by "goWait2" and "goWait" --------------------------------------
#include "account/WaitingAuthViewController.h"

// ---- profile page, scene "MyProfile", presented by the side menu ------------------------------------
#include "account/MyProfileViewController.h"

// ---- SMS-only login, scene "OldLoginVC" (no code path opens it; the desktop has a key for it) -------
#include "account/OldLoginVC.h"

// ---- registration terms, scene "RegisterPrivacyPolicyViewController", from the terms links -----------
#include "account/RegisterPrivacyPolicyViewController.h"

// ---- message centre, reached by "goMsgPage" -------------------------------------------------------
class MsgCenterViewController : public platform::ViewController {
public:
    std::string className() const override { return "MsgCenterViewController"; }
};
