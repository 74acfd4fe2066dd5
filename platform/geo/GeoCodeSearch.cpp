/*
 * Starts a reverse geocode through the current location provider and passes its answer through a
 * CallGuard runner, so the delegate hears it on a later main-loop turn. The search is held weakly,
 * so a search destroyed in the meantime drops the answer.
 */
#include "platform/geo/GeoCodeSearch.h"

#include "platform/geo/CallGuard.h"
#include "platform/geo/GeoMath.h"
#include "platform/geo/LocationProvider.h"

namespace platform {

bool GeoCodeSearch::reverseGeoCode(Coordinate coordinate) {
    auto provider = LocationProvider::current();
    if (!provider || !GeoMath::isValid(coordinate)) return false;
    CallGuard guard;
    std::weak_ptr<GeoCodeSearch> weak = weak_from_this();
    provider->reverseGeocode(coordinate, [weak, run = guard.runner()](const ReverseGeoCodeResult& result, int code) {
        run([weak, result, code] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate.lock()) d->onGetReverseGeoCodeResult(*self, result, code);
        });
    });
    return true;
}

}  // namespace platform
