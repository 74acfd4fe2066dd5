#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "app/PushMsgModel.h"
#include "platform/ui/AlertView.h"

// The alerts that push messages raise. Alerts show one at a time, so the ones that come while one
// is up wait behind it, and the courier reads every distinct notice, in the order it came. A notice
// that comes again while the same one still waits (same type, order, title and text) adds nothing.
// A flood is held to a number of waiting notices, and of bytes of their texts, well past any burst
// a courier meets: past it the oldest waiting notice is set aside for the newest, and the log says
// how many were.
class PushNotices : public std::enable_shared_from_this<PushNotices> {
public:
    static constexpr std::size_t kMostWaiting = 100;
    static constexpr std::size_t kMostWaitingBytes = 4 * 1024 * 1024;
    // Notices set aside are told in one log line a second at most, however long a flood lasts.
    static constexpr double kSetAsideReportDelay = 1.0;

    // Make it with std::make_shared: the log line a flood leaves is written on a later turn.
    explicit PushNotices(std::weak_ptr<platform::AlertViewDelegate> delegate) : delegate_(std::move(delegate)) {}

    // Raises the alert of `message` (its title and content, one button) with `tag`, behind what
    // is up already. An alert whose answer the app waits for (`mayBeSetAside` false) is never set
    // aside for a newer one.
    void show(const PushMsgModel& message, int tag, const std::string& button, bool mayBeSetAside);

private:
    struct Waiting {
        std::weak_ptr<platform::AlertView> alert;
        bool mayBeSetAside = true;
        PushMsgType type = PushMsgTypePublish;
        std::string orderID, title, content;
        std::size_t bytes() const { return title.size() + content.size(); }
    };

    // Forgets the alerts that have come up or gone meanwhile.
    void forgetShown();
    // Sets the oldest waiting notice aside: false when only alerts that must stay wait.
    bool setAsideOldest();
    void reportSetAside();

    std::weak_ptr<platform::AlertViewDelegate> delegate_;
    std::deque<Waiting> waiting_;
    std::size_t waitingBytes_ = 0;
    std::uint64_t setAside_ = 0;  // since the last report
    bool reportDue_ = false;
};
