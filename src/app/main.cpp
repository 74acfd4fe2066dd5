/*
 * Starts the app: scenes registered, a new AppDelegate set on the shared application and launched;
 * courierMain then turns the main loop until something stops it.
 */
#include "app/main.h"

#include "app/AppDelegate.h"
#include "app/StoryboardScenes.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Application.h"

std::shared_ptr<AppDelegate> launchApplication(const platform::Json& launchOptions) {
    StoryboardScenes::registerStoryboard();
    auto application = platform::Application::sharedApplication();
    auto delegate = std::make_shared<AppDelegate>();
    application->setDelegate(delegate);
    application->launch(launchOptions);
    return delegate;
}

int courierMain() {
    // No launch options here: they default to null.
    launchApplication();
    platform::mainLoop().run();
    return 0;
}
