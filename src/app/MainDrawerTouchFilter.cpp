#include "app/DrawerTouchFilter.h"

#include "platform/ui/View.h"

bool DrawerTouchFilter::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch& touch) {
    auto view = touch.hitView();
    return !view || view->className() != kCellContentClassName;
}
