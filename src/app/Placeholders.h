#pragma once
// The screens that the shell opens or talks to, each built in its own folder. Until a screen is
// built, a stand-in takes its place here: a class of the same name, keeping the operations the
// shell calls and recording those calls, so that start-up, the main window and push routing run
// before the screen exists. Every screen is built today, so there is none.
//
// When a screen lands: delete its stand-in block, include its header here in its place, and check
// its factory line in StoryboardScenes.cpp. A stand-in whose class a real header under src/ also
// declares fails the app tests, so the two never meet in one build.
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

// ---- message centre, help centre, feedback and about ----------------------------------------------
#include "info/AboutUsViewController.h"
#include "info/FeedbackViewController.h"
#include "info/HelpCenterViewController.h"
#include "info/HelpDetailViewController.h"
#include "info/MsgCenterViewController.h"
#include "info/MsgDetailViewController.h"
