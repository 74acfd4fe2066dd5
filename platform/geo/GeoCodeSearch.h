#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/geo/Coordinate.h"

namespace platform {

struct AddressComponent {
    std::string province;
    std::string city;
    std::string district;
    std::string streetName;
    std::string streetNumber;
};

struct ReverseGeoCodeResult {
    Coordinate location;
    std::string address;  // the formatted address; empty when nothing was found
    AddressComponent addressDetail;
};

class GeoCodeSearch;

class GeoCodeSearchDelegate {
public:
    virtual ~GeoCodeSearchDelegate() = default;
    virtual void onGetReverseGeoCodeResult(GeoCodeSearch& search, const ReverseGeoCodeResult& result, int errorCode) = 0;
};

// The map SDK's reverse-geocoding search. The answer comes on a later turn of the main loop, never
// inside reverseGeoCode(); a search object that is gone gets nothing.
class GeoCodeSearch : public std::enable_shared_from_this<GeoCodeSearch> {
public:
    static constexpr int kNoError = 0;
    static constexpr int kResultNotFound = 2;
    static constexpr int kNetworkError = 9;

    std::weak_ptr<GeoCodeSearchDelegate> delegate;

    // False when the search could not be started (no provider, or an invalid coordinate).
    bool reverseGeoCode(Coordinate coordinate);
};

}  // namespace platform
