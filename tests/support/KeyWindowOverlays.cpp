/*
 * Reads the progress overlays on the key window: showing() collects the HUDs that are showing and
 * of the asked kind, and the three public readers map them to label texts or icon image names.
 * With no key window every reader returns an empty list.
 */
#include "tests/support/KeyWindowOverlays.h"

#include <memory>

#include "platform/kit/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

namespace testing_support {

namespace {

std::vector<std::shared_ptr<platform::ProgressHUD>> showing(bool toasts) {
    std::vector<std::shared_ptr<platform::ProgressHUD>> found;
    auto window = platform::Application::sharedApplication()->keyWindow();
    if (!window) return found;
    for (auto& hud : platform::ProgressHUD::allHUDsForView(window)) {
        // CustomView mode marks a toast; isShowing leaves out overlays that are fading out.
        const bool toast = hud->mode() == platform::ProgressHUD::Mode::CustomView;
        if (hud->isShowing() && toast == toasts) found.push_back(hud);
    }
    return found;
}

}  // namespace

std::vector<std::string> toastTexts() {
    std::vector<std::string> texts;
    for (auto& hud : showing(true)) texts.push_back(hud->labelText());
    return texts;
}

// Toasts whose custom view is not an ImageView add no entry, so this list can be shorter than
// toastTexts().
std::vector<std::string> toastIcons() {
    std::vector<std::string> icons;
    for (auto& hud : showing(true))
        if (auto icon = std::dynamic_pointer_cast<platform::ImageView>(hud->customView()))
            icons.push_back(icon->image().name());
    return icons;
}

std::vector<std::string> busyTexts() {
    std::vector<std::string> texts;
    for (auto& hud : showing(false)) texts.push_back(hud->labelText());
    return texts;
}

}  // namespace testing_support
