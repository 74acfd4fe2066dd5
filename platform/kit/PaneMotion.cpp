/*
 * Simulates the pane as a point on a rail from 0 to reach. step cuts time into slices of at most
 * kMaxStep, and slice applies gravity, moves, clamps at an end, bounces and settles. Once atRest_
 * is set, step moves it no more.
 */
#include "platform/kit/PaneMotion.h"

#include <algorithm>
#include <cmath>

namespace platform {

// A gravity of 0 becomes 0.05 × 1000 = 50 points/s²; a negative reach becomes 0, and position is
// kept inside the rail.
PaneMotion::PaneMotion(double position, double velocity, double reach, bool towardsOpen, double gravityMagnitude,
                       double elasticity)
    : position_(std::clamp(position, 0.0, std::max(0.0, reach))),
      velocity_(velocity),
      reach_(std::max(0.0, reach)),
      towardsOpen_(towardsOpen),
      gravity_(std::max(gravityMagnitude, kMinimumGravity) * kGravityUnit),
      elasticity_(std::clamp(elasticity, 0.0, 1.0)) {}

void PaneMotion::step(double seconds) {
    while (seconds > 0 && !atRest_) {
        // step(0.01) runs slices of 1/240, 1/240 and the 1/600 left.
        double dt = std::min(seconds, kMaxStep);
        slice(dt);
        seconds -= dt;
    }
}

void PaneMotion::slice(double dt) {
    const double pull = towardsOpen_ ? gravity_ : -gravity_;
    // Velocity is updated before position, so each slice moves by the speed it ends with.
    velocity_ += pull * dt;
    position_ += velocity_ * dt;
    const double end = towardsOpen_ ? reach_ : 0.0;
    const bool pastClosed = position_ <= 0;
    const bool pastOpen = position_ >= reach_;
    if (!pastClosed && !pastOpen) return;
    // When reach is 0 both tests hold, and the closed end wins.
    position_ = pastClosed ? 0.0 : reach_;
    // Only a body moving into an end bounces off it; one already leaving keeps going.
    if ((pastClosed && velocity_ < 0) || (pastOpen && velocity_ > 0)) velocity_ = -velocity_ * elasticity_;
    // With elasticity 0.5, striking the pulled-to end at 300 points/s leaves at −150; striking it
    // at 30 gives −15, under kRestSpeed, so it rests.
    if (position_ == end && std::abs(velocity_) < kRestSpeed) {
        velocity_ = 0;
        atRest_ = true;
    }
}

}  // namespace platform
