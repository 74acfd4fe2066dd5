#pragma once
#include <memory>

#include "platform/kit/PaneDrawerController.h"

// The arrangement the demonstration screens work in: the screen at the root of a navigation
// controller that is the pane of a pane drawer container, with a plain drawer on each side of
// `directions`: dark, its side's name in the middle of what the open pane uncovers, sliding in
// with a parallax.
class DemoDrawerArrangement {
public:
    static std::shared_ptr<platform::PaneDrawerController> make(const std::shared_ptr<platform::ViewController>& screen,
                                                                unsigned directions);
};
