#pragma once
// What the shell's tests read from the screens the shell talks to: the one place that knows
// whether a screen is still its stand-in. When a real screen lands, its helper here fails every
// test that uses it until it reads the real screen's effect instead.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Placeholders.h"

namespace shell_test {

// How often the shell asked the order hall to refresh.
inline int hallRefreshes(const std::shared_ptr<StartViewController>& hall) {
#ifdef COURIER_PLACEHOLDER_HALL
    return hall->hallRefreshCalls;
#else
    (void)hall;
    ADD_FAILURE() << "the order hall has landed: count its refreshes by what hallRefresh does";
    return -1;
#endif
}

// How often the shell asked the in-service screen to refresh, and the order it was given.
inline int inServiceRefreshes(const std::shared_ptr<InServiceViewController>& screen) {
#ifdef COURIER_PLACEHOLDER_IN_SERVICE
    return screen->refreshDataCalls;
#else
    (void)screen;
    ADD_FAILURE() << "the in-service screen has landed: count its refreshes by what refreshData does";
    return -1;
#endif
}

inline std::string orderIdOf(const std::shared_ptr<InServiceViewController>& screen) {
#ifdef COURIER_PLACEHOLDER_IN_SERVICE
    return screen->order_id();
#else
    return platform::stringValue(screen->valueForKey("order_id"));
#endif
}

}  // namespace shell_test
