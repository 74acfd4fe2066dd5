#pragma once
#include <cstdint>
#include <functional>

// An action hung on a WKCodeButton's countdown: it runs on the tick at which the countdown
// position (see WKCodeButton::onWKTimerFired) equals `specialTime`.
class SpecialBlock {
public:
    SpecialBlock(std::uint64_t time, std::function<void()> block)
        : specialTime(time), specialBlock(std::move(block)) {}

    std::uint64_t specialTime;
    std::function<void()> specialBlock;
};
