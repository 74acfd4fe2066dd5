#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {

class View;

using AnimatableValue = std::variant<double, Rect, Point, Color, Transform3D>;

// One animated property change: the property already holds `to` (the model value); the
// renderer shows `from` -> `to` over [beginTime, beginTime + duration].
struct PropertyAnimation {
    const View* view = nullptr;
    std::string key;  // "frame", "bounds", "alpha", "backgroundColor", "transform", "cornerRadius"
    AnimatableValue from;
    AnimatableValue to;
    double beginTime = 0;
    double duration = 0;
    std::uint64_t transaction = 0;

    // 0 before the start, 1 from the end on (linear; curves are the renderer's business).
    double progress(double now) const;
};

// Options of an animation block (the phone's animation options); the curve is kept for the
// renderer, the rest change nothing here.
enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1u << 1,
    AnimationOptionBeginFromCurrentState = 1u << 2,
    AnimationOptionCurveEaseInOut = 0,
    AnimationOptionCurveEaseIn = 1u << 16,
    AnimationOptionCurveEaseOut = 2u << 16,
    AnimationOptionCurveLinear = 3u << 16,
};

// The animation blocks of the process, and its switches (animations on or off, blocks being built,
// changes made without animation), so that nothing of one process reaches the next. A block's property changes take their final values at
// once; each change is recorded here and lives on the run loop's clock. The completion runs when
// the clock passes the end (finished = true) or, when every change of the block was replaced by
// a later animation of the same property or cancelled, soon after with finished = false. A block
// that animates nothing completes on the next turn of the loop with finished = true.
class Animator {
public:
    static std::shared_ptr<Animator> shared();
    // The current process's animator when it has made one (none outside a process); never makes one.
    static Animator* ofCurrentProcess();
    ~Animator();

    // The switches act on the current process's animator.

    void animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                 std::function<void(bool)> completion);
    static void performWithoutAnimation(const std::function<void()>& changes);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // Called by views' setters; records only inside an animation block.
    static bool isRecording();
    void record(const View& view, const char* key, AnimatableValue from, AnimatableValue to);
    // Cancels the view's running animations (all keys when `key` is empty).
    void cancel(const View& view, const std::string& key = {});
    // A view being destroyed: its animations end silently, its blocks as cancelled.
    void forget(const View& view);

    std::vector<PropertyAnimation> animationsFor(const View& view) const;
    std::vector<PropertyAnimation> runningAnimations() const;
    bool hasRunningAnimations() const;

private:
    struct Block {
        std::uint64_t id = 0;
        double duration = 0;
        double delay = 0;
        unsigned options = 0;
        std::function<void(bool)> completion;
        int live = 0;
        bool finished = true;
        bool done = false;
        RunLoop::TaskId task = 0;
    };
    void finishBlock(std::uint64_t id, bool naturally);
    void removeWhere(const std::function<bool(const PropertyAnimation&)>& match, bool silently);
    Block* find(std::uint64_t id);

    std::vector<PropertyAnimation> running_;
    std::vector<Block> blocks_;
    std::vector<std::uint64_t> open_;  // nested blocks being built
    std::uint64_t nextId_ = 1;
    int recordingDepth_ = 0;
    int disabledDepth_ = 0;
    bool enabled_ = true;
};

}  // namespace platform
