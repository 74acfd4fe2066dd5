#include "app/MainDrawerTouchFilter.h"

#include "platform/ui/View.h"

bool MainDrawerTouchFilter::gestureRecognizerShouldReceiveTouch(platform::DrawerController&,
                                                                platform::GestureRecognizer&,
                                                                const platform::Touch& touch) {
    auto view = touch.hitView();
    return !view || view->className() != kCellContentClassName;
}
