#pragma once
#include "platform/kit/DrawerController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Responder.h"

// Which touches the main window's drawer tap may take: all but those on the content of a table
// cell or on any view inside it, which belong to the table (the menu's rows and the hall's rows),
// so a tap anywhere else closes an open drawer. Handed to the container with
// setGestureShouldReceiveTouch.
class MainDrawerTouchFilter {
public:
    static constexpr const char* kCellContentClassName = "UITableViewCellContentView";

    static bool gestureRecognizerShouldReceiveTouch(platform::DrawerController& drawer,
                                                    platform::GestureRecognizer& recognizer,
                                                    const platform::Touch& touch);
};
