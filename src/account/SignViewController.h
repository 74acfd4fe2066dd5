#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/ViewController.h"

namespace platform {
class Button;
class Label;
}  // namespace platform
class Dovrinel;

// The daily sign-in screen, "签到": a calendar of this month with the days the courier signed in
// marked, the date of the last login, the number of sign-ins, and a button that signs in. It reads
// the session's sign-in record once, when its view loads; a sign-in the server accepts closes the
// screen a second later.
class SignViewController : public platform::ViewController {
public:
    static constexpr const char* kSceneIdentifier = "SignViewController";
    static constexpr int kDateTag = 100;
    static constexpr int kDaysTag = 101;
    static constexpr int kSignButtonTag = 102;
    static constexpr double kCalendarTop = 140;
    static constexpr double kMessageDelay = 1.0;
    static constexpr double kCloseDelay = 1.0;

    std::string className() const override { return "SignViewController"; }

    void loadView() override;  // the scene, SignViewControllerScene.cpp
    void viewDidLoad() override;
    void sign();
    void signOK(const platform::Json* reply);

    // The signed-in days of a "sign_date" text: the day of each "yyyy-MM-dd" item, as two digits.
    // Items of another form are skipped.
    static std::vector<std::string> signedDays(const platform::Json* signDate);
    // "%ld年%ld月%ld日  星期%@" of Unix seconds, in the device's time zone.
    static std::string dateLine(std::int64_t seconds);

    std::shared_ptr<platform::Label> dateLable;
    std::shared_ptr<platform::Label> daysLable;
    std::optional<platform::Json> userSignData;
    std::shared_ptr<Dovrinel> calendar;
};
