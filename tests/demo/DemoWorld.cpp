/*
 * Stands a screen up inside a drawer arrangement in a visible key window and drives it on the test
 * process's clock. The constructor has to finish before the helpers run, since they use window and
 * drawer. slowDrag and offsetsOver step the clock one kFrameInterval at a time, so the drawer's
 * motion and the samples taken share the same frames.
 */
#include "tests/demo/DemoWorld.h"

#include "demo/DemoDrawerArrangement.h"
#include "platform/foundation/Device.h"
#include "tests/support/UIDriver.h"

namespace demo_test {

using namespace platform;

DemoWorld::DemoWorld(std::shared_ptr<ViewController> screen, unsigned directions, const std::string& language) {
    // Set first, so the arrangement built next is made in this language.
    Device::current()->setLanguage(language);
    drawer = DemoDrawerArrangement::make(screen, directions);
    window = std::make_shared<Window>();
    window->setRootViewController(drawer);
    window->makeKeyAndVisible();
    ui.settle();
}

std::vector<std::string> DemoWorld::rowTexts(const std::shared_ptr<TableView>& table, long section) {
    std::vector<std::string> texts;
    for (long row = 0; row < table->numberOfRowsInSection(section); ++row) {
        // Scrolled to first so the row has a cell; a row that still has none is recorded as "<no
        // cell>".
        table->scrollToRowAtIndexPath({section, row}, TableViewScrollPosition::None, false);
        auto cell = table->cellForRowAtIndexPath({section, row});
        texts.push_back(cell ? cell->textLabel()->text() : "<no cell>");
    }
    return texts;
}

void DemoWorld::slowDrag(Point from, Point to, int steps) {
    window->layoutIfNeeded();
    window->touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        process.advance(PaneDrawerController::kFrameInterval);
        double f = double(i) / steps;
        // The finger moves in a straight line: 40 to 200 over 10 steps moves it 16 points a frame.
        // With 0 steps only the touch down and the touch up are sent.
        window->touchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    process.advance(PaneDrawerController::kFrameInterval);
    window->touchUp(to);
    ui.settle();
}

std::vector<double> DemoWorld::offsetsOver(double seconds) {
    std::vector<double> offsets;
    for (double t = 0; t < seconds; t += PaneDrawerController::kFrameInterval) {
        process.advance(PaneDrawerController::kFrameInterval);
        offsets.push_back(drawer->paneOffset());
    }
    return offsets;
}

}  // namespace demo_test
