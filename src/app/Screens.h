#pragma once
// Every screen's header, gathered for the scene factories and the shell that opens the screens.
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

// ---- a shop on the map, reached by "mapDetail" ----------------------------------------------------
#include "orders/ShopMapViewController.h"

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
