#pragma once
#include <cstdint>
#include <string>

#include "platform/ui/Image.h"

// One tab of an ICNavigationBar. The bar sets `index` to the tab's position; it does not show
// `image`.
class ICNavigationItem {
public:
    std::string title;
    platform::Image image;
    std::int64_t index = 0;
};
