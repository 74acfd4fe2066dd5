/*
 * Builds the pane drawer container that the demonstration screens run in. make walks the requested
 * direction bits and gives each side a dark drawer whose label sits in the strip the open pane
 * leaves uncovered. It also attaches a parallax styler to that side, then installs the screen,
 * wrapped in a navigation controller, as the pane. uncovered turns a side and the container's
 * reach into that strip's frame and resizing mask, and plainDrawer builds the drawer around it.
 */
#include "demo/DemoDrawerArrangement.h"

#include <utility>

#include "demo/DemoTableViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

// The part of a drawer the open pane leaves uncovered, and how it follows the drawer's size.
std::pair<platform::Rect, unsigned> uncovered(platform::PaneDirection direction, platform::Rect bounds, double reach) {
    using namespace platform;
    // Left, and any value other than the three named sides, takes the default strip along the left
    // edge.
    switch (direction) {
        case PaneDirectionTop:
            return {{0, 0, bounds.width(), reach}, AutoresizingFlexibleWidth | AutoresizingFlexibleBottomMargin};
        case PaneDirectionBottom:
            // For bounds 480 high and a reach of 200, the strip starts at y 280 and runs to the
            // bottom edge.
            return {{0, bounds.height() - reach, bounds.width(), reach},
                    AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin};
        case PaneDirectionRight:
            return {{bounds.width() - reach, 0, reach, bounds.height()},
                    AutoresizingFlexibleHeight | AutoresizingFlexibleLeftMargin};
        default:
            return {{0, 0, reach, bounds.height()}, AutoresizingFlexibleHeight | AutoresizingFlexibleRightMargin};
    }
}

std::shared_ptr<platform::ViewController> plainDrawer(platform::PaneDirection direction, double reach) {
    auto drawer = std::make_shared<platform::ViewController>();
    auto view = drawer->view();
    view->setBackgroundColor(platform::Color::rgb255(44, 48, 56));
    const auto [frame, resizing] = uncovered(direction, view->bounds(), reach);
    auto name = std::make_shared<platform::Label>(frame);
    name->setText(DemoTableViewController::directionName(direction));
    name->setTextAlignment(platform::TextAlignment::Center);
    name->setTextColor(platform::Color::whiteLevel(0.8));
    name->setFont(platform::Font::boldSystemFont(20));
    // The mask keeps the label pinned to its edge and stretched along it when the drawer view
    // resizes.
    name->setAutoresizingMask(resizing);
    view->addSubview(name);
    return drawer;
}

}  // namespace

std::shared_ptr<platform::PaneDrawerController> DemoDrawerArrangement::make(
    const std::shared_ptr<platform::ViewController>& screen, unsigned directions) {
    auto container = std::make_shared<platform::PaneDrawerController>();
    // Visits each single-bit direction from Top up to Right by doubling, so each side set in
    // directions gets a drawer and the others get none.
    for (unsigned bit = platform::PaneDirectionTop; bit <= platform::PaneDirectionRight; bit <<= 1)
        if (directions & bit) {
            const auto direction = static_cast<platform::PaneDirection>(bit);
            // The drawer is sized from the container's reach for that side, read before the pane
            // is set.
            container->setDrawerViewController(plainDrawer(direction, container->reachForDirection(direction)),
                                               direction);
            container->addStylersForDirection({platform::PaneStyler::make(platform::PaneStyler::Kind::Parallax)},
                                              direction);
        }
    // The pane is set last, after every requested drawer and styler.
    container->setPaneViewController(platform::NavigationController::withRoot(screen));
    return container;
}
