#pragma once
#include <memory>

#include "platform/ui/View.h"

namespace platform {
class ImageView;
class Timer;
}  // namespace platform
class ICCircleProgressView;

// A small turning mark for work in progress: a picture (styles other than 2) or a grey ring with a
// short white arc (style 2), turned 7.2 degrees per tick of a repeating timer, 50 ticks a turn.
// Made hidden and blind to touches; shown while turning.
class ICWaitingIndicator : public platform::View {
    struct Key {};

public:
    static constexpr int kTag = 19111;
    static constexpr int kRingStyle = 2;

    static std::shared_ptr<ICWaitingIndicator> create(platform::Rect frame, int style);
    ICWaitingIndicator(Key, platform::Rect frame, int style);
    ~ICWaitingIndicator() override;
    std::string className() const override { return "ICWaitingIndicator"; }

    void startAnimation();
    // Fades the picture out over 0.1 s, then stops the timer and hides the indicator.
    void stopAnimation();
    // The timer's ticks: shift turns the picture, shift3 the ring.
    void shift();
    void shift3();

    // A 25-point indicator (the ring unless a style is given), centred in `view`, tagged kTag, turning.
    static void addWaitingViewCenter(const std::shared_ptr<platform::View>& view);
    static void addWaitingViewCenter(const std::shared_ptr<platform::View>& view, int style);
    // Stops and removes the indicator that addWaitingViewCenter put in `view`, if there is one.
    static void removeWaitingView(const std::shared_ptr<platform::View>& view);

    int style() const { return style_; }
    bool isAnimating() const { return isAnimating_; }
    float timeInterval() const { return timeInterval_; }
    float animationNum() const { return animationNum_; }
    float animationTotal() const { return animationTotal_; }
    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ICCircleProgressView>& circleView() const { return circleView_; }
    const std::shared_ptr<platform::Timer>& timer() const { return timer_; }

private:
    void turn(platform::View& view);
    void dropTimer();

    int style_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<ICCircleProgressView> circleView_;
    std::shared_ptr<platform::Timer> timer_;
    float timeInterval_;
    float animationNum_ = 0;
    float animationTotal_ = 50;
    bool isAnimating_ = false;
};
