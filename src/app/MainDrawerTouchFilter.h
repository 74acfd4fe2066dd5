#pragma once
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Responder.h"

// Which touches the main window's drawer tap may take: all but those on the content of a table
// cell, which belong to the table (the menu's rows, the hall's rows and their buttons' cells).
class DrawerTouchFilter {
public:
    static constexpr const char* kCellContentClassName = "UITableViewCellContentView";

    static bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& recognizer,
                                                    const platform::Touch& touch);
};
