#pragma once
#include <string>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

// The bar of the order screens that lead back: their title, a black tint, and at the left the
// plain "map_ico_return" item running `back`.
template <class Screen>
void setUpReturnBar(Screen& screen, std::string title, void (Screen::*back)()) {
    screen.setTitle(std::move(title));
    if (auto nav = screen.navigationController()) nav->navigationBar()->setTintColor(platform::Color::black());
    screen.navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withImage(platform::Image::named("map_ico_return"), platform::BarButtonItemStyle::Plain,
                                           screen.template self<Screen>(), back),
        false);
}
