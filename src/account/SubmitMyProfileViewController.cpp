/*
 * Runs the first-login form: it prefills the phone field from the session's user record, limits
 * typing in both fields and submits only the typed name. A reply with code kDataAdded leads
 * through the kWaitSegue segue, and prepareForSegue gives its destination "1" under the key
 * "noReject". Any other reply shows its message for kRefusalDelay seconds, and the form stays.
 * Replies are handled only while the screen is still alive.
 */
#include "account/SubmitMyProfileViewController.h"

#include "api/AppManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Storyboard.h"
#include "session/UserInformationManager.h"
#include "widgets/MessageHUD.h"

using platform::Json;

namespace {

constexpr std::int64_t kDataAdded = 20027;
constexpr double kRefusalDelay = 1.0;

}  // namespace

void SubmitMyProfileViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    setTitle("填写资料");
    navigationItem().setHidesBackButton(true);
    // Both fields report their edits to this screen, which they hold weakly.
    name->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(me()));
    phone->setDelegate(std::weak_ptr<platform::TextFieldDelegate>(me()));
    // Only shown: the platform knows the number from the session.
    const auto record = UserInformationManager::shardUIManager()->userData();
    phone->setText(platform::stringValue(platform::lookup(record ? &*record : nullptr, "user_phone")));
}

bool SubmitMyProfileViewController::textFieldShouldChangeCharactersInRange(
    const std::shared_ptr<platform::TextField>& textField, platform::TextRange, const std::string& replacement) {
    // Lengths are counted in UTF-16 units and read before the edit is applied.
    const std::size_t nameLength = platform::utf16Length(name->text());
    const std::size_t phoneLength = platform::utf16Length(phone->text());
    // The button's look follows the lengths before the edit, whichever field it is in; it submits
    // whatever it looks like.
    const bool insertion = !replacement.empty();
    // Example: with a one-character name and a ten-digit phone, typing one more character selects
    // the button. A deletion needs a two-character name and a twelve-character phone.
    okBtn->setSelected(insertion ? nameLength >= 1 && phoneLength >= 10 : nameLength >= 2 && phoneLength >= 12);
    // Deletions are always allowed.
    if (!insertion) return true;
    // An insertion is refused once the field holds its limit: 9 units for the name, 11 for the
    // phone.
    if (textField == name) return nameLength < kNameLimit;
    if (textField == phone) return phoneLength < kPhoneLimit;
    return true;
}

void SubmitMyProfileViewController::closeKeyboard(const std::shared_ptr<platform::Control>&) {
    name->resignFirstResponder();
    phone->resignFirstResponder();
}

void SubmitMyProfileViewController::submit(const std::shared_ptr<platform::Button>&) {
    std::weak_ptr<SubmitMyProfileViewController> weak = me();
    // Only the name is sent, and the error argument is ignored.
    AppManager::sharedManager()->submitMyInfo(name->text(), [weak](const platform::HttpError*, const Json* reply) {
        if (auto screen = weak.lock()) screen->submitMyInfoOK(reply);
    });
}

void SubmitMyProfileViewController::submitMyInfoOK(const Json* reply) {
    if (platform::integerValue(platform::lookup(reply, "code")) == kDataAdded) {
        performSegueWithIdentifier(kWaitSegue, me());
        return;
    }
    // A transport failure has no "msg": the overlay comes without a text.
    const Json* msg = platform::lookup(reply, "msg");
    MessageHUD::showMessag(platform::isAbsentOrNull(msg) ? std::nullopt : std::optional(platform::description(msg)),
                           view(), kRefusalDelay);
}

void SubmitMyProfileViewController::prepareForSegue(platform::StoryboardSegue& segue, const std::any&) {
    // Only the wait segue sets the flag, by key, on its destination.
    if (segue.identifier() == kWaitSegue) segue.destinationViewController()->setValueForKey("1", "noReject");
}
