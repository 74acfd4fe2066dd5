/*
 * Runs walking-route searches through the current RouteProvider and tags each one with a ticket
 * from a rising counter. Only an answer whose ticket is still pending reaches the delegate. A
 * newer search, cancel(), or the search object being gone discards older answers. The provider's
 * answer passes through CallGuard's runner before this check.
 */
#include "platform/geo/RouteSearch.h"

#include "platform/geo/CallGuard.h"
#include "platform/geo/GeoMath.h"
#include "platform/geo/RouteProvider.h"

namespace platform {

std::shared_ptr<RouteProvider> RouteProvider::current() {
    return Process::exists() ? Process::current().get<RouteProvider>() : nullptr;
}

bool RouteSearch::walkingSearch(Coordinate from, Coordinate to) {
    // Cleared first, so that even a search which fails to start still cancels the previous one.
    pending_ = 0;  // whatever was asked before is no longer wanted
    auto provider = RouteProvider::current();
    if (!provider || !GeoMath::isValid(from) || !GeoMath::isValid(to)) return false;
    auto ticket = ++issued_;
    pending_ = ticket;
    CallGuard guard;
    std::weak_ptr<RouteSearch> weak = weak_from_this();
    provider->planWalkingRoute(from, to, [weak, ticket, run = guard.runner()](const WalkingRouteResult& result, int code) {
        run([weak, ticket, result, code] {
            auto self = weak.lock();
            // Two searches issue tickets 1 and 2. When ticket 1's answer arrives, pending_ is 2,
            // so that answer is dropped.
            if (!self || self->pending_ != ticket) return;
            // Cleared before the delegate runs, so isSearching() is false inside the callback and
            // a new search started there is kept.
            self->pending_ = 0;
            if (auto d = self->delegate.lock()) d->onGetWalkingRouteResult(*self, result, code);
        });
    });
    return true;
}

void RouteSearch::cancel() { pending_ = 0; }

}  // namespace platform
