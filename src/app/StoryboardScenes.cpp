/*
 * Fills the app's storyboard, defined under kStoryboardName. Each scene identifier is bound to a
 * factory that makes a fresh screen on every request, and each segue is bound to the scene
 * performing it, its identifier and its destination. Every segue's source and destination below is
 * a scene registered above.
 */
#include "app/StoryboardScenes.h"

#include "account/AccountSceneKit.h"
#include "account/SignViewController.h"
#include "app/Screens.h"
#include "platform/ui/Storyboard.h"

namespace {

// The lambda captures nothing, so every call of the factory makes a new Screen through
// std::make_shared, and no instance is shared between requests.
template <class Screen>
platform::Storyboard::SceneFactory make() {
    return [] { return std::make_shared<Screen>(); };
}

}  // namespace

void StoryboardScenes::registerStoryboard() {
    auto board = platform::Storyboard::define(kStoryboardName);

    // Scenes.
    board->registerScene(kHallScene, make<StartViewController>());
    board->registerScene(kMenuScene, make<MenuViewController>());
    board->registerScene(kInServiceScene, make<InServiceViewController>());
    board->registerScene(kLoginScene, make<LoginViewController>());
    board->registerScene(kRegisterScene, make<RegisterVC>());
    board->registerScene(kSubmitProfileScene, make<SubmitMyProfileViewController>());
    board->registerScene(kWaitingScene, make<WaitingAuthViewController>());
    board->registerScene(kMsgCenterScene, make<MsgCenterViewController>());
    board->registerScene(kOrderDetailScene, make<OrderDetailViewController>());
    board->registerScene(kMyOrderScene, make<MyOrderViewController>());
    board->registerScene(kOrderPhoneScene, make<OrderPhoneViewController>());
    board->registerScene(kOrderComplaintScene, make<OrderComplaintVC>());
    board->registerScene(kSignScene, make<SignViewController>());
    // From here on, several scenes take their identifier from the screen class's own
    // kSceneIdentifier constant, so the name is defined with the screen.
    board->registerScene(ShopMapViewController::kSceneIdentifier, make<ShopMapViewController>());
    // The side menu's screens and those they open.
    board->registerScene(TreasuryAccountVC::kSceneIdentifier, make<TreasuryAccountVC>());
    board->registerScene(DayInComeDetailVC::kSceneIdentifier, make<DayInComeDetailVC>());
    board->registerScene(DepositSettlementRecordVC::kSceneIdentifier, make<DepositSettlementRecordVC>());
    board->registerScene(IntegralViewController::kSceneIdentifier, make<IntegralViewController>());
    // Registered under MenuViewController's kProfileScene, so the menu and this table share one
    // name for the profile screen.
    board->registerScene(MenuViewController::kProfileScene, make<MyProfileViewController>());
    board->registerScene(FeedbackViewController::kSceneIdentifier, make<FeedbackViewController>());
    board->registerScene(HelpCenterViewController::kSceneIdentifier, make<HelpCenterViewController>());
    board->registerScene(HelpDetailViewController::kSceneIdentifier, make<HelpDetailViewController>());
    board->registerScene(AboutUsViewController::kSceneIdentifier, make<AboutUsViewController>());
    board->registerScene(MsgDetailViewController::kSceneIdentifier, make<MsgDetailViewController>());
    board->registerScene(kOldLoginScene, make<OldLoginVC>());
    board->registerScene(kTermsScene, make<RegisterPrivacyPolicyViewController>());

    // Segues, from the scene that performs them.
    board->registerSegue(kHallScene, "goSubmitProfile", kSubmitProfileScene);
    board->registerSegue(kHallScene, "goWait2", kWaitingScene);
    board->registerSegue(kHallScene, "goMsgPage", kMsgCenterScene);
    board->registerSegue(kHallScene, "goInserver", kInServiceScene);
    // No control of the hall performs these two.
    board->registerSegue(kHallScene, "hallToStart", kInServiceScene);
    board->registerSegue(kHallScene, "mapDetail", ShopMapViewController::kSceneIdentifier);
    board->registerSegue(kSubmitProfileScene, "goWait", kWaitingScene);
    // Both sign-up screens reach the terms through the same kTermsSegue. Each is registered
    // separately, because a segue is registered per performing scene.
    board->registerSegue(kRegisterScene, AccountSceneKit::kTermsSegue, kTermsScene);
    board->registerSegue(kOldLoginScene, AccountSceneKit::kTermsSegue, kTermsScene);
    board->registerSegue(kInServiceScene, "goPhonePage", kOrderPhoneScene);
    board->registerSegue(kInServiceScene, "doneToDetail", kOrderDetailScene);
    // The order history opens the same detail and phone scenes as the in-service screen.
    board->registerSegue(kMyOrderScene, "orderDetail", kOrderDetailScene);
    board->registerSegue(kMyOrderScene, "goPhonePage", kOrderPhoneScene);
    // The message and help lists share one detail segue identifier, and each sends it to its own
    // detail scene.
    board->registerSegue(kMsgCenterScene, InfoListViewController::kDetailSegue,
                         MsgDetailViewController::kSceneIdentifier);
    board->registerSegue(HelpCenterViewController::kSceneIdentifier, InfoListViewController::kDetailSegue,
                         HelpDetailViewController::kSceneIdentifier);
}
