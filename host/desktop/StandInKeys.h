#pragma once
#include <string>

// Keys that open screens whose openers are still being built, the way those openers will open
// them: the order history as the side menu presents it, the complaint screen as the in-service
// screen pushes it. Each returns a line saying what happened.
class StandInKeys {
public:
    static std::string openOrderHistory();
    static std::string openComplaint();
};
