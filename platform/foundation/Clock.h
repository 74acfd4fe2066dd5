#pragma once
#include <atomic>

namespace platform {

// Seconds since the Unix epoch. The app reads every time from its run loop's clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isVirtual() const = 0;
};

// Wall time.
class SystemClock final : public Clock {
public:
    double now() const override;
    bool isVirtual() const override { return false; }
};

// Time that moves only when a test moves it; starts at a fixed, known date.
class VirtualClock final : public Clock {
public:
    // 2026-03-02 09:00:00 in Asia/Shanghai (01:00:00 UTC): a Monday, nothing special.
    static constexpr double kDefaultStart = 1772413200.0;
    explicit VirtualClock(double start = kDefaultStart) : now_(start) {}
    double now() const override { return now_.load(); }
    bool isVirtual() const override { return true; }
    void set(double t) { now_.store(t); }

private:
    std::atomic<double> now_;
};

}  // namespace platform
