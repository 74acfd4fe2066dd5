#pragma once

// The storyboard "Storyboard": every scene and segue of the app is registered here, in one place.
// A screen's own file provides the factory that builds its scene; this file only names it.
class StoryboardScenes {
public:
    static constexpr const char* kStoryboardName = "Storyboard";
    static constexpr const char* kHallScene = "Stylers";
    static constexpr const char* kMenuScene = "Menu";
    static constexpr const char* kInServiceScene = "inService";
    static constexpr const char* kLoginScene = "loginPage";
    static constexpr const char* kRegisterScene = "RegisterVC";
    static constexpr const char* kSubmitProfileScene = "SubmitMyProfileViewController";
    static constexpr const char* kWaitingScene = "WaitingAuthViewController";
    static constexpr const char* kMsgCenterScene = "MsgCenterViewController";
    static constexpr const char* kOrderDetailScene = "OrderDetailViewController";
    static constexpr const char* kMyOrderScene = "myOrder";
    static constexpr const char* kOrderPhoneScene = "OrderPhoneViewController";
    static constexpr const char* kOrderComplaintScene = "OrderComplaintVC";
    // No segue or menu entry leads here.
    static constexpr const char* kSignScene = "SignViewController";
    static constexpr const char* kOldLoginScene = "OldLoginVC";
    static constexpr const char* kTermsScene = "RegisterPrivacyPolicyViewController";

    // Registers every scene and segue in the current process (each launch has its own storyboards).
    static void registerStoryboard();
};
