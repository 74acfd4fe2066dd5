#pragma once
#include <string>
#include <vector>

namespace testing_support {

// What the courier sees of the progress overlays on the key window right now: the toasts (text with
// an icon, they go by themselves) and the busy overlays (spinner and text, hidden by their owner).
// Overlays that are fading out do not count.
std::vector<std::string> toastTexts();
std::vector<std::string> toastIcons();
std::vector<std::string> busyTexts();

}  // namespace testing_support
