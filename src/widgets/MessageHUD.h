#pragma once
#include <memory>
#include <optional>
#include <string>

namespace platform {
class View;
class ProgressHUD;
}  // namespace platform

// The one place where the app shows short messages: toasts with an error or success icon that hide
// themselves, a busy overlay over a dimmed background that the caller hides, and a timed busy
// overlay without dimming. A none view means the key window; with no key window nothing is shown.
// A none message shows the overlay without text. Every call makes a new overlay.
class MessageHUD {
public:
    using Text = std::optional<std::string>;
    using ViewPtr = std::shared_ptr<platform::View>;
    using Overlay = std::shared_ptr<platform::ProgressHUD>;

    static void show(const Text& message, const std::string& icon, ViewPtr view, double delay);
    static void showError(const Text& message, ViewPtr view, double delay);
    static void showSuccess(const Text& message, ViewPtr view, double delay);
    static void showError(const Text& message, double delay);
    static void showSuccess(const Text& message, double delay);
    static void showError(const Text& message, ViewPtr view);
    static void showSuccess(const Text& message, ViewPtr view);
    static Overlay showMessag(const Text& message, ViewPtr view);
    static Overlay showMessag(const Text& message, ViewPtr view, double delay);

    static constexpr const char* kErrorIcon = "error.png";
    static constexpr const char* kSuccessIcon = "success.png";
    static constexpr const char* kBundle = "ProgressHUD.bundle";
    static constexpr double kShortDelay = 0.7;
};
