#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A tracker for one tracking identifier: it records the screens named to it and sends nothing.
class AnalyticsTracker {
public:
    explicit AnalyticsTracker(std::string trackingId) : trackingId_(std::move(trackingId)) {}
    const std::string& trackingId() const { return trackingId_; }
    void setScreenName(const std::string& name) { screenNames_.push_back(name); }
    const std::vector<std::string>& screenNames() const { return screenNames_; }

private:
    std::string trackingId_;
    std::vector<std::string> screenNames_;
};

// The analytics SDK, one per Process: settings and trackers are kept so a test can read them.
// It never installs a crash handler of its own, whatever trackUncaughtExceptions says.
class Analytics {
public:
    static Analytics& sharedInstance();

    bool trackUncaughtExceptions = false;
    int logLevel = 0;
    double dispatchInterval = 120.0;

    // The tracker for an identifier, made on first use.
    std::shared_ptr<AnalyticsTracker> trackerWithTrackingId(const std::string& trackingId);
    std::shared_ptr<AnalyticsTracker> defaultTracker() const { return default_; }
    std::vector<std::string> trackingIds() const;

private:
    std::map<std::string, std::shared_ptr<AnalyticsTracker>> trackers_;
    std::shared_ptr<AnalyticsTracker> default_;
};

}  // namespace platform
