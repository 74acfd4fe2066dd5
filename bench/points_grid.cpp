// One frame of the points grid with 200 items, drawn at 2x (640x1136 pixels) while it scrolls, as
// a share of the phone's 16.7 ms frame budget ("of_budget": 1.0 is a whole frame's time). The
// screen is the app's own, its pictures already in the image cache, as after a first look.
//
// LargePicturesScrolling: the grid of 60 items whose pictures, in the image cache already, declare
// 4096 x 4096 pixels in files of about 50 KB, drawn once and then scrolled from top to end at 60
// points a frame: the frames' mean share of the budget, the worst frame, how many frames ran over
// the budget, and the process's peak resident memory ("peak_rss_mib"; run it alone with
// --benchmark_filter for a figure of its own). The worker queue runs between frames, off the
// clock, as its thread runs beside the main thread in the app ("worker_ms": its time in all).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "tests/support/AppHarness.h"
#include "tests/support/LargePng.h"
#include "util/ICFileManager.h"
#include "util/ImageCache.h"
#include "wallet/IntegralViewController.h"

namespace {

constexpr double kFrameBudget = 1.0 / 60;
constexpr int kItems = 200;

// The app on the points grid, with an item for each picture address given, whose file is in the
// image cache already (written there first when it is not).
struct PointsScreen {
    testing_support::AppHarness app{{.approvedHall = true,
                                     .beforeLaunch = [](testing_support::AppHarness&) {
                                         platform::TextLayout::installMeasurer();
                                     }}};
    std::shared_ptr<IntegralViewController> screen;

    using Picture = std::pair<std::string, std::function<std::string()>>;  // the address, the file's bytes
    explicit PointsScreen(const std::vector<Picture>& pictures) {
        platform::Json items = platform::Json::array();
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const auto& [address, bytes] = pictures[i];
            const auto cached = *ImageCache::pathForUrl(IntegralViewController::kPictureCategory, address);
            if (!platform::FileManager::fileExists(cached)) {
                ICFileManager::checkAndcreateFolderForFilePath(cached);
                platform::FileManager::writeAtomically(cached, bytes());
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

// 200 items over the sandbox's six pictures, their first screen shown.
std::vector<PointsScreen::Picture> sandboxPictures() {
    const char* names[] = {"helmet", "box", "raincoat", "powerbank", "holder", "uniform"};
    std::vector<PointsScreen::Picture> pictures;
    for (int i = 0; i < kItems; ++i) {
        const std::string name = names[i % 6];
        pictures.emplace_back("http://127.0.0.1:8080/pictures/" + name + ".png", [name] {
            return platform::FileManager::readFile(std::string(COURIER_SOURCE_DIR) + "/resources/sandbox/pictures/" +
                                                   name + ".png")
                .value_or("");
        });
    }
    return pictures;
}

void ScrollingFrame(benchmark::State& state) {
    PointsScreen points(sandboxPictures());
    points.app.process.loop().drainWorkers();
    points.app.settle();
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
        state.PauseTiming();
        points.app.process.loop().drainWorkers();
        points.app.settle();
        state.ResumeTiming();
    }
    state.counters["of_budget"] = benchmark::Counter(budgets, benchmark::Counter::kAvgIterations);
    state.counters["views"] = renderer.stats().viewsDrawn;
}

BENCHMARK(ScrollingFrame)->Unit(benchmark::kMillisecond);

// 60 items, each picture a file of its own of about 50 KB declaring 4096 x 4096 pixels.
std::vector<PointsScreen::Picture> largePictures() {
    const std::uint32_t colours[] = {0xd04030, 0x30a050, 0x3050d0, 0xe0c020, 0x20c0c0, 0xc020c0};
    auto files = std::make_shared<std::vector<std::string>>();
    for (int c = 0; c < 6; ++c)
        files->push_back(testing_support::largePng(4096, 4096, colours[c], colours[(c + 1) % 6]));
    std::vector<PointsScreen::Picture> pictures;
    for (int i = 0; i < 60; ++i)
        pictures.emplace_back("http://127.0.0.1:8080/pictures/large-" + std::to_string(i) + ".png",
                              [files, i] { return (*files)[i % 6]; });
    return pictures;
}

void LargePicturesScrolling(benchmark::State& state) {
    PointsScreen points(largePictures());
    platform::Renderer renderer;
    auto target = platform::Bitmap::create(640, 1136);
    // The screen as the courier first sees it, before the scrolling starts.
    renderer.renderScreen(*target);
    points.app.process.loop().drainWorkers();
    points.app.settle();
    auto grid = points.screen->equipmentCollectionView;
    const double range = grid->contentSize().height - grid->bounds().height();
    double budgets = 0, worst = 0, workerSeconds = 0;
    int frames = 0, late = 0;
    for (auto _ : state) {
        for (double offset = 0; offset <= range + 59; offset += 60) {
            auto start = std::chrono::steady_clock::now();
            grid->setContentOffset({0, std::min(offset, range)});
            renderer.renderScreen(*target);
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            budgets += seconds / kFrameBudget;
            worst = std::max(worst, seconds);
            late += seconds > kFrameBudget;
            ++frames;
            state.PauseTiming();
            const auto worker = std::chrono::steady_clock::now();
            points.app.process.loop().drainWorkers();
            points.app.settle();
            workerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - worker).count();
            state.ResumeTiming();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["of_budget"] = budgets / frames;
    state.counters["worst_frame_ms"] = worst * 1000;
    state.counters["late_frames"] = late;
    state.counters["frames"] = frames;
    state.counters["peak_rss_mib"] = usage.ru_maxrss / 1024.0;
    state.counters["worker_ms"] = workerSeconds * 1000;
}

BENCHMARK(LargePicturesScrolling)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
