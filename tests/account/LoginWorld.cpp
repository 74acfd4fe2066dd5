/*
 * Helpers and a fixture for the login tests. The LoginWorld constructor runs the harness for one
 * second, then takes the visible LoginViewController as `screen`, and throws if that screen is
 * absent. answer and fail look up the oldest waiting request to a path through the HTTP stub,
 * resolve it, and settle the app so that the reply's effects can be checked. Both throw when no
 * request is waiting. The free functions edit a field as a user would, read back every stored
 * file, and overwrite the service numbers in the current settings.
 */
#include "tests/account/LoginWorld.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/foundation/Settings.h"
#include "platform/kit/ProgressHUD.h"

namespace account_test {

void edit(testing_support::UIDriver& ui, const std::shared_ptr<platform::TextField>& field,
          std::optional<platform::TextRange> selection, const std::string& inserted) {
    // With no selection given, the caret goes to the end of the text. The end is measured in
    // UTF-16 units, as TextRange expects, with a length of zero.
    ui.select(field, selection.value_or(platform::TextRange{platform::utf16Length(field->text()), 0}));
    if (inserted.empty()) {
        ui.backspace(field);
    } else {
        ui.paste(field, inserted);
    }
}

std::string everythingStored(const std::filesystem::path& home) {
    std::string all;
    // The walk is recursive and skips anything that is not a regular file. Contents are joined in
    // directory-iteration order with no separators, so the result suits substring searches.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        all += text.str();
    }
    return all;
}

void setServicePhones(const std::string& servicePhone, const std::string& waitingServicePhone) {
    // Copies the current settings, changes both numbers, and stores the copy back, so every other
    // field keeps its value.
    auto settings = *platform::Settings::current();
    settings.servicePhone = servicePhone;
    settings.waitingServicePhone = waitingServicePhone;
    platform::Settings::setCurrent(settings);
}

LoginWorld::LoginWorld(Options options) : app(std::move(options)), ui(app.ui) {
    // The hall's busy overlay fades out as the login screen comes.
    app.advance(1);
    screen = ui.visibleScreenAs<LoginViewController>();
    if (!screen) throw std::logic_error("the login screen is not shown");
    ui.layout();
}

std::vector<std::string> LoginWorld::screenToasts() const {
    std::vector<std::string> texts;
    for (const auto& hud : platform::ProgressHUD::allHUDsForView(screen->view()))
        if (hud->isShowing() && hud->mode() == platform::ProgressHUD::Mode::CustomView) texts.push_back(hud->labelText());
    return texts;
}

void LoginWorld::switchTo(int tabTag) {
    ui.tap(tabTag == LoginViewController::kPhoneBtnTag ? screen->phoneBtn : screen->passwdBtn);
    ui.layout();
}

void LoginWorld::requestCode() {
    ui.tap(codeBtn());
    answer(kSmsCode, codeSent());
}

void LoginWorld::answer(const std::string& path, const platform::Json& reply) {
    auto id = pending(path);
    if (!id) throw std::logic_error("no waiting request to " + path);
    app.http->replyJson(*id, reply);
    app.settle();
}

void LoginWorld::fail(const std::string& path) {
    auto id = pending(path);
    if (!id) throw std::logic_error("no waiting request to " + path);
    app.http->fail(*id);
    app.settle();
}

}  // namespace account_test
