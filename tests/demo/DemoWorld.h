#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/PaneDrawerController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

namespace demo_test {

// A demonstration screen shown as it works: at the root of a navigation controller that is the
// pane of a pane drawer container with a drawer on each side of `directions`, in the key window,
// the device speaking `language`.
class DemoWorld {
public:
    DemoWorld(std::shared_ptr<platform::ViewController> screen, unsigned directions, const std::string& language = "en");

    testing_support::TestProcess process;
    testing_support::UIDriver ui{process};
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::PaneDrawerController> drawer;

    // The texts of a section's rows, top to bottom.
    static std::vector<std::string> rowTexts(const std::shared_ptr<platform::TableView>& table, long section);
    // A finger drawn from one point to another over `steps` frames of the clock, as a person drags.
    void slowDrag(platform::Point from, platform::Point to, int steps = 10);
    // The pane's offset after each frame while the clock runs `seconds`.
    std::vector<double> offsetsOver(double seconds);
};

}  // namespace demo_test
