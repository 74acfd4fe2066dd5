/*
 * Shows short status overlays on a view or the key window. Every public form goes through
 * addOverlay, which picks the parent, shows a new overlay and sets its text. The toast forms then
 * add an icon and a timed hide, while showMessag either dims and hands the overlay back for the
 * caller to hide, or hides it after a delay.
 */
#include "widgets/MessageHUD.h"

#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace {

// The given view, else the key window; none when there is neither.
MessageHUD::ViewPtr parentOr(MessageHUD::ViewPtr view) {
    if (view) return view;
    return platform::Application::sharedApplication()->keyWindow();
}

// Steps common to every form: a new overlay on the view, shown at once, carrying the message.
MessageHUD::Overlay addOverlay(MessageHUD::ViewPtr view, const MessageHUD::Text& message) {
    auto parent = parentOr(std::move(view));
    // With no view and no key window nothing is made, and every caller returns early or returns
    // null.
    if (!parent) return nullptr;
    auto hud = platform::ProgressHUD::showHUDAddedTo(parent, true);
    hud->setLabelText(message.value_or(""));
    return hud;
}

}  // namespace

void MessageHUD::show(const Text& message, const std::string& icon, ViewPtr view, double delay) {
    auto hud = addOverlay(std::move(view), message);
    if (!hud) return;
    // The icon is read from inside the bundle, for example "ProgressHUD.bundle/error.png".
    hud->setCustomView(std::make_shared<platform::ImageView>(platform::Image::named(std::string(kBundle) + "/" + icon)));
    hud->setMode(platform::ProgressHUD::Mode::CustomView);
    // Set before the timed hide so the overlay leaves its parent once hidden rather than
    // lingering.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, delay);
}

void MessageHUD::showError(const Text& message, ViewPtr view, double delay) {
    show(message, kErrorIcon, std::move(view), delay);
}

void MessageHUD::showSuccess(const Text& message, ViewPtr view, double delay) {
    show(message, kSuccessIcon, std::move(view), delay);
}

void MessageHUD::showError(const Text& message, double delay) {
    showError(message, platform::Application::sharedApplication()->keyWindow(), delay);
}

void MessageHUD::showSuccess(const Text& message, double delay) {
    showSuccess(message, platform::Application::sharedApplication()->keyWindow(), delay);
}

void MessageHUD::showError(const Text& message, ViewPtr view) { showError(message, std::move(view), kShortDelay); }

void MessageHUD::showSuccess(const Text& message, ViewPtr view) { showSuccess(message, std::move(view), kShortDelay); }

MessageHUD::Overlay MessageHUD::showMessag(const Text& message, ViewPtr view) {
    auto hud = addOverlay(std::move(view), message);
    if (!hud) return nullptr;
    // This form never hides itself; the returned overlay is the only handle for taking it down.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->setDimBackground(true);
    return hud;
}

MessageHUD::Overlay MessageHUD::showMessag(const Text& message, ViewPtr view, double delay) {
    auto hud = addOverlay(std::move(view), message);
    if (!hud) return nullptr;
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, delay);
    return hud;
}
