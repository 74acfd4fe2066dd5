#pragma once
#include <memory>
#include <string>

#include "menu/MenuViewController.h"
#include "platform/kit/DrawerController.h"
#include "platform/ui/Label.h"
#include "session/UserInformationManager.h"
#include "tests/support/AppHarness.h"

namespace menu_test {

// The app on an approved courier's order hall, the side menu one tap away.
class MenuWorld {
public:
    using Options = testing_support::AppHarness::Options;
    static Options defaultOptions() {
        Options options;
        options.approvedHall = true;
        return options;
    }

    explicit MenuWorld(Options options = defaultOptions()) : app(std::move(options)), ui(app.ui) {}

    std::shared_ptr<MenuViewController> menu() const {
        return std::dynamic_pointer_cast<MenuViewController>(app.drawer()->leftDrawerViewController());
    }
    // The hall's left bar button, and the drawer's slide to its end.
    void openDrawer() {
        ui.tapLeftBarButton();
        app.advance(1);
    }
    bool drawerOpen() const { return app.drawer()->openSide() == platform::DrawerSide::Left; }
    // Taps the menu's row and waits for its screen to be in view.
    template <class Screen>
    std::shared_ptr<Screen> openFromMenu(long row) {
        openDrawer();
        ui.tap(ui.cell(menu()->myTableView, {0, row}));
        app.advance(MenuViewController::kPresentDelay + 1);
        return std::dynamic_pointer_cast<Screen>(ui.visibleScreen());
    }
    // The hall comes back into view whenever a screen the menu presented goes, and checks the
    // session under its busy overlay: answered as for an approved courier with no orders near.
    void hallRefreshes() {
        using testing_support::AppHarness;
        app.answer(AppHarness::kCheckUser, AppHarness::approvedReply({"7", "sign-7"}));
        app.answer(AppHarness::kLocation, {{"code", 20014}, {"msg", "ok"}});
        app.answer(AppHarness::kHallList, {{"code", 10000}, {"data", {{"lists", platform::Json::array()}}}});
        app.advance(2.5);
    }
    // Whatever the screen in view asked for fails, and its busy overlays and failure toasts go.
    void failPendingLoads() {
        for (auto id : app.http->pending()) app.http->fail(id);
        app.advance(1.5);
    }
    // The record of the last login, as the session store keeps it.
    void storeRecord(const platform::Json& record) { app.session().setUserData(record); }

    testing_support::AppHarness app;
    testing_support::UIDriver& ui;
};

}  // namespace menu_test
