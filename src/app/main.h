#pragma once
#include <memory>

#include "platform/foundation/Value.h"

class AppDelegate;

// Where a host hands over to the app. The host first makes the Process and sets its services
// (settings, HTTP client, reachability monitor, location provider, push client); then:
//
//   auto delegate = launchApplication();   // scenes registered, AppDelegate installed, launched
//   ... the host turns the main loop (SDL events, or a test's virtual clock) ...
//
// launchApplication() runs the launch and the first activation, as the phone does at start.
std::shared_ptr<AppDelegate> launchApplication(const platform::Json& launchOptions = nullptr);

// launchApplication(), then the main loop until something stops it. Returns the process's exit code.
int courierMain();
