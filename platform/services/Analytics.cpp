/*
 * Keeps one Analytics object per Process. Each tracking id gets one tracker, made once and reused,
 * and the first tracker ever requested stays the default.
 */
#include "platform/services/Analytics.h"

#include "platform/foundation/Process.h"

namespace platform {

Analytics& Analytics::sharedInstance() { return *Process::current().single<Analytics>(); }

std::shared_ptr<AnalyticsTracker> Analytics::trackerWithTrackingId(const std::string& trackingId) {
    auto& tracker = trackers_[trackingId];
    if (!tracker) tracker = std::make_shared<AnalyticsTracker>(trackingId);
    if (!default_) default_ = tracker;
    return tracker;
}

std::vector<std::string> Analytics::trackingIds() const {
    std::vector<std::string> ids;
    // The ids come back sorted, because std::map keeps its keys in order.
    for (const auto& entry : trackers_) ids.push_back(entry.first);
    return ids;
}

}  // namespace platform
