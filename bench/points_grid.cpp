// One frame of the points grid with 200 items, drawn at 2x (640x1136 pixels) while it scrolls, as
// a share of the phone's 16.7 ms frame budget ("of_budget": 1.0 is a whole frame's time). The
// screen is the app's own, its pictures already in the image cache, as after a first look.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/foundation/FileManager.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "tests/support/AppHarness.h"
#include "util/ICFileManager.h"
#include "util/ImageCache.h"
#include "wallet/IntegralViewController.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60;
constexpr int kItems = 200;

struct PointsScreen {
    testing_support::AppHarness app{{.approvedHall = true,
                                     .beforeLaunch = [](testing_support::AppHarness&) {
                                         platform::TextLayout::installMeasurer();
                                     }}};
    std::shared_ptr<IntegralViewController> screen;

    PointsScreen() {
        const char* pictures[] = {"helmet", "box", "raincoat", "powerbank", "holder", "uniform"};
        platform::Json items = platform::Json::array();
        for (int i = 0; i < kItems; ++i) {
            const std::string name = pictures[i % 6];
            const std::string address = "http://127.0.0.1:8080/pictures/" + name + ".png";
            const auto cached = *ImageCache::pathForUrl(IntegralViewController::kPictureCategory, address);
            if (!platform::FileManager::fileExists(cached)) {
                ICFileManager::checkAndcreateFolderForFilePath(cached);
                platform::FileManager::writeAtomically(
                    cached, platform::FileManager::readFile(std::string(COURIER_SOURCE_DIR) +
                                                            "/resources/sandbox/pictures/" + name + ".png")
                                .value_or(""));
            }
            items.push_back({{"id", std::to_string(300 + i)}, {"pic", address}, {"title", "装备" + std::to_string(i)},
                             {"required_score", 100 + i}, {"level_name", "白银骑士"}, {"nums", i % 3},
                             {"status", i % 4 == 0 ? 0 : 1}});
        }
        screen = std::dynamic_pointer_cast<IntegralViewController>(
            platform::Storyboard::storyboardWithName("Storyboard")
                ->instantiateViewControllerWithIdentifier(IntegralViewController::kSceneIdentifier));
        app.centerNav()->presentViewController(platform::NavigationController::withRoot(screen), false);
        const platform::Json reply = {{"code", 10000}, {"data", {{"lists", items}}}};
        screen->getEquipmentPageOK(&reply);
        app.advance(2);
    }
};

void ScrollingFrame(benchmark::State& state) {
    PointsScreen points;
    platform::Renderer renderer;
    auto target = platform::Bitmap::create(640, 1136);
    auto grid = points.screen->equipmentCollectionView;
    const double range = grid->contentSize().height - grid->bounds().height();
    double offset = 0, budgets = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        offset = offset + 37 > range ? 0 : offset + 37;
        grid->setContentOffset({0, offset});
        renderer.renderScreen(*target);
        budgets += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrameBudget;
    }
    state.counters["of_budget"] = benchmark::Counter(budgets, benchmark::Counter::kAvgIterations);
    state.counters["views"] = renderer.stats().viewsDrawn;
}

BENCHMARK(ScrollingFrame)->Unit(benchmark::kMillisecond);

}  // namespace
