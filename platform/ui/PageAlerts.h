#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/QueuedAlert.h"

namespace platform {

// The alerts a web view's page asks for: those on their way to the view's hook, which each reach it
// in order once the script that asked has returned, and those the hook put up. What is put up stays
// bounded whatever the page asks: one of the page's alerts on screen and one waiting behind, the
// newest, as the page's last word is the one that counts (a payment page's result).
class PageAlerts {
public:
    // On their way at most, and their text; past either the newest takes the place of the last one
    // on its way, so that the page's last alert always arrives.
    static constexpr std::size_t kMaxOnTheirWay = 64;
    static constexpr std::size_t kMaxBytesOnTheirWay = 1024 * 1024;

    struct Batch {
        std::vector<std::string> texts;
        std::size_t passedOver = 0;  // taken by a newer one past the bound
    };

    // Keeps `text` on its way; true when the caller must post a delivery (none is posted yet).
    bool add(std::string text);
    // What is on its way, in order; a later add posts again.
    Batch take();
    // Runs `hook` for one alert: what it puts up is the page's, and of the page's alerts not on screen
    // only the newest stays.
    void show(const std::function<void()>& hook);
    // The page goes: what is on its way and what waits go with it; the alert on screen stays to be
    // answered unless `all` (the web view goes too).
    void drop(bool all);

private:
    std::vector<std::string> texts_;
    std::size_t bytes_ = 0;
    std::size_t passedOver_ = 0;
    bool posted_ = false;
    std::vector<std::weak_ptr<QueuedAlert>> shown_;
};

}  // namespace platform
