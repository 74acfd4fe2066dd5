#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

// What alerts and action sheets share: a title and buttons, and a place in the process's queue.
// Alerts and sheets show one at a time, first in, first out: one shown while another is up waits
// behind it and appears when that one goes. While one is up, touches do not reach the app.
class QueuedAlert : public View {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    std::size_t numberOfButtons() const { return buttons_.size(); }
    std::string buttonTitleAtIndex(long index) const;
    long indexOfButtonTitled(const std::string& title) const;
    long cancelButtonIndex() const { return cancelIndex_; }

    // Queued; shown now when nothing else is up.
    void show();
    // On screen now (first in the queue).
    bool isVisible() const;
    bool isQueued() const;
    // The user's tap on a button: the delegate hears of it, the alert goes, the next one shows.
    void tapButtonAtIndex(long index);
    // Gone in code, without the delegate hearing of it.
    void dismissWithClickedButtonIndex(long index, bool animated);

    // The queue of the current process: the visible alert first.
    static std::vector<std::shared_ptr<QueuedAlert>> queue();
    static std::shared_ptr<QueuedAlert> visibleAlert();
    static std::shared_ptr<QueuedAlert> alertWithTag(int tag);

protected:
    long addButton(std::string title);
    void resetButtons(std::vector<std::string> titles) { buttons_ = std::move(titles); }
    void setCancelButtonIndex(long i) { cancelIndex_ = i; }
    // Hooks for the delegate calls of each kind.
    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(long index) { (void)index; }
    virtual void willDismiss(long index) { (void)index; }
    virtual void didDismiss(long index) { (void)index; }

private:
    friend struct AlertQueue;
    void leave();
    std::string title_;
    std::vector<std::string> buttons_;
    long cancelIndex_ = -1;
};

}  // namespace platform
