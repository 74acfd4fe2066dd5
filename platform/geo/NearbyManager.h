#pragma once
#include <memory>
#include <string>

#include "platform/geo/Coordinate.h"

namespace platform {

struct NearbyUploadInfo {
    std::string userID;
    int coordinateType = 0;  // 2: the coordinate is the location service's own
    Coordinate coordinate;
};

// The second location SDK's nearby-position service: uploads where a user is. The app ignores the
// outcome, so none is reported.
class NearbyManager {
public:
    static std::shared_ptr<NearbyManager> sharedNearbyManager();
    // False when the upload was not taken (no provider, or an empty user id).
    bool uploadNearbyInfo(const NearbyUploadInfo& info);
};

}  // namespace platform
