#pragma once

namespace platform {
class ViewController;
}

// The bar of the message and help screens: shown at once, with no background picture of its own,
// whatever an earlier screen of the same navigation controller gave it.
void showStandardBar(platform::ViewController& screen);
