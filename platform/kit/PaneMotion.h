#pragma once

namespace platform {

// The pane's travel along its direction, as one body on a rail from 0 (closed) to `reach`
// (open): gravity pulls it towards one end, the ends throw it back with some elasticity, and it
// comes to rest against the end it is pulled to once it moves slower than kRestSpeed there.
// Time is stepped in slices of at most kMaxStep, so a step's length changes nothing but rounding.
class PaneMotion {
public:
    // Points per second squared for a gravity magnitude of 1.
    static constexpr double kGravityUnit = 1000;
    // The weakest pull used: with none at all a pane let go at rest would never settle.
    static constexpr double kMinimumGravity = 0.05;
    static constexpr double kRestSpeed = 20;
    static constexpr double kMaxStep = 1.0 / 240;

    // `towardsOpen`: gravity pulls to `reach`, else to 0. `velocity` is positive towards open.
    PaneMotion(double position, double velocity, double reach, bool towardsOpen, double gravityMagnitude,
               double elasticity);

    void step(double seconds);
    bool atRest() const { return atRest_; }
    double position() const { return position_; }
    double velocity() const { return velocity_; }
    bool towardsOpen() const { return towardsOpen_; }

private:
    void slice(double dt);

    double position_;
    double velocity_;
    double reach_;
    bool towardsOpen_;
    double gravity_;
    double elasticity_;
    bool atRest_ = false;
};

}  // namespace platform
