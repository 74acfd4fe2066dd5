/*
 * Keeps the process's animation blocks and the property changes recorded in them. animate opens a
 * block, runs the changes with recording on, then either completes the block on the next turn or
 * sets a timer for its delay plus duration. record attaches each change to the innermost open
 * block and removes other blocks' animations of the same property. A block emptied by removal
 * completes through a posted call with finished = false.
 */
#include "platform/ui/Animation.h"

#include <algorithm>

#include "platform/foundation/Process.h"

namespace platform {

// With begin 10 and duration 2, time 11 gives 0.5. A zero duration gives 0 up to beginTime and 1
// after it.
double PropertyAnimation::progress(double now) const {
    if (now <= beginTime) return 0;
    if (duration <= 0 || now >= beginTime + duration) return 1;
    return (now - beginTime) / duration;
}

// Unlike ofCurrentProcess, this goes through single rather than get.
std::shared_ptr<Animator> Animator::shared() { return Process::current().single<Animator>(); }

Animator* Animator::ofCurrentProcess() {
    if (!Process::exists()) return nullptr;
    return Process::current().get<Animator>().get();
}

Animator::~Animator() = default;

bool Animator::isRecording() {
    // Views made outside any process (or before its first animation) record nothing.
    const Animator* animator = ofCurrentProcess();
    // Recording needs an open block, no performWithoutAnimation in progress, and animations
    // switched on.
    return animator && animator->recordingDepth_ > 0 && animator->disabledDepth_ == 0 && animator->enabled_;
}

void Animator::setAnimationsEnabled(bool enabled) { shared()->enabled_ = enabled; }

bool Animator::areAnimationsEnabled() {
    const Animator* animator = ofCurrentProcess();
    // With no animator yet, animations count as on, which is the default.
    return !animator || animator->enabled_;
}

void Animator::performWithoutAnimation(const std::function<void()>& changes) {
    // Held for the whole call: the block may end the process's last reference elsewhere.
    auto animator = shared();
    // A counter, so nested calls work; the catch keeps it balanced when the block throws.
    ++animator->disabledDepth_;
    try {
        changes();
    } catch (...) {
        --animator->disabledDepth_;
        throw;
    }
    --animator->disabledDepth_;
}

Animator::Block* Animator::find(std::uint64_t id) {
    for (auto& b : blocks_)
        if (b.id == id) return &b;
    return nullptr;
}

void Animator::animate(double duration, double delay, unsigned options, const std::function<void()>& animations,
                       std::function<void(bool)> completion) {
    Block block;
    block.id = nextId_++;
    // Negative values are clamped to 0.
    block.duration = std::max(0.0, duration);
    block.delay = std::max(0.0, delay);
    block.options = options;
    block.completion = std::move(completion);
    blocks_.push_back(std::move(block));
    // The id is copied because nested blocks push onto blocks_, which may move it and leave a
    // reference pointing nowhere.
    std::uint64_t id = blocks_.back().id;
    // record attaches to the back of this stack, the innermost block being built.
    open_.push_back(id);
    ++recordingDepth_;
    try {
        if (animations) animations();
    } catch (...) {
        --recordingDepth_;
        open_.pop_back();
        throw;
    }
    --recordingDepth_;
    open_.pop_back();

    // Looked up again because the vector may have moved while the changes ran.
    Block* b = find(id);
    if (!b) return;
    std::weak_ptr<Animator> weak = shared();
    // For example, a block that recorded nothing, or one with duration 0 and delay 0.
    if (b->live == 0 || b->duration + b->delay <= 0) {
        // Nothing to animate: the changes are already in place; complete on the next turn.
        if (b->live > 0) removeWhere([&](const PropertyAnimation& a) { return a.transaction == id; }, true);
        b->live = 0;
        b->done = true;
        auto completion = std::move(b->completion);
        std::erase_if(blocks_, [&](const Block& x) { return x.id == id; });
        // Posted, so the completion runs after animate returns and not inside it.
        if (completion) mainLoop().post([completion] { completion(true); });
        return;
    }
    // The block ends only when the timer fires; the weak pointer makes a timer that outlives the
    // animator do nothing.
    b->task = mainLoop().postAfter(b->delay + b->duration, [weak, id] {
        if (auto self = weak.lock()) self->finishBlock(id, true);
    });
}

void Animator::record(const View& view, const char* key, AnimatableValue from, AnimatableValue to) {
    // Outside any block nothing is recorded.
    if (open_.empty()) return;
    std::uint64_t id = open_.back();
    double now = mainLoop().now();
    // A newer animation of the same property replaces the running one.
    std::string k = key;
    // Only animations of other blocks are removed; a second change in the same block is merged
    // below. This removal is not silent, so another block it empties completes with false.
    removeWhere([&](const PropertyAnimation& a) { return a.view == &view && a.key == k && a.transaction != id; },
                false);
    Block* b = find(id);  // looked up after the removal, which may move the blocks
    if (!b) return;
    for (auto& a : running_) {
        if (a.view == &view && a.key == k && a.transaction == b->id) {
            a.to = std::move(to);  // set twice in one block: the last value wins, the first origin stays
            return;
        }
    }
    PropertyAnimation a;
    a.view = &view;
    a.key = std::move(k);
    a.from = std::move(from);
    a.to = std::move(to);
    // All changes of a block share its delay and duration, counted from the time of recording.
    a.beginTime = now + b->delay;
    a.duration = b->duration;
    a.transaction = b->id;
    running_.push_back(std::move(a));
    // Counts the block's live animations; when removal brings it to 0, the block is cancelled.
    ++b->live;
}

void Animator::removeWhere(const std::function<bool(const PropertyAnimation&)>& match, bool silently) {
    std::vector<std::uint64_t> emptied;
    for (auto it = running_.begin(); it != running_.end();) {
        if (!match(*it)) {
            ++it;
            continue;
        }
        if (Block* b = find(it->transaction)) {
            // A block that lost any animation reports finished = false, even when its timer runs
            // out later.
            b->finished = false;
            // A silent removal only lowers the count and completes nothing.
            if (--b->live == 0 && !silently) emptied.push_back(b->id);
        }
        it = running_.erase(it);
    }
    for (auto id : emptied) {
        Block* b = find(id);
        if (!b || b->done) continue;
        // A block still being built is left for animate to complete once its changes have run.
        if (std::find(open_.begin(), open_.end(), id) != open_.end()) continue;  // still being built
        // Stops the pending timer so finishBlock is not called for a block that is already done.
        mainLoop().cancel(b->task);
        b->done = true;
        auto completion = std::move(b->completion);
        std::erase_if(blocks_, [&](const Block& x) { return x.id == id; });
        // Posted with false, so the completion does not run inside the setter or cancel that
        // removed the animation.
        if (completion) mainLoop().post([completion] { completion(false); });
    }
}

void Animator::finishBlock(std::uint64_t id, bool naturally) {
    Block* b = find(id);
    if (!b || b->done) return;
    // The timer's path: whatever of the block still runs ends now.
    std::erase_if(running_, [&](const PropertyAnimation& a) { return a.transaction == id; });
    b->done = true;
    // True only if the timer ended the block and none of its animations was removed.
    bool finished = naturally && b->finished;
    auto completion = std::move(b->completion);
    std::erase_if(blocks_, [&](const Block& x) { return x.id == id; });
    // Called directly, since this already runs as a main loop task.
    if (completion) completion(finished);
}

void Animator::cancel(const View& view, const std::string& key) {
    // An empty key matches every property of the view.
    removeWhere([&](const PropertyAnimation& a) { return a.view == &view && (key.empty() || a.key == key); }, false);
}

// Cancels every property of the view, so a block it empties completes with false.
void Animator::forget(const View& view) { cancel(view); }

// Returns copies; later changes to the animator do not affect them.
std::vector<PropertyAnimation> Animator::animationsFor(const View& view) const {
    std::vector<PropertyAnimation> out;
    for (const auto& a : running_)
        if (a.view == &view) out.push_back(a);
    return out;
}

std::vector<PropertyAnimation> Animator::runningAnimations() const { return running_; }

bool Animator::hasRunningAnimations() const { return !running_.empty(); }

}  // namespace platform
