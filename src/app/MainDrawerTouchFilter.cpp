#include "app/MainDrawerTouchFilter.h"

#include "platform/ui/View.h"

bool MainDrawerTouchFilter::gestureRecognizerShouldReceiveTouch(platform::DrawerController&,
                                                                platform::GestureRecognizer&,
                                                                const platform::Touch& touch) {
    // A row's card, labels and buttons lie inside its content view: the touch is the table's
    // wherever in the row it lands, not only on the content view's own bare area.
    for (auto view = touch.hitView(); view; view = view->superview())
        if (view->className() == kCellContentClassName) return false;
    return true;
}
