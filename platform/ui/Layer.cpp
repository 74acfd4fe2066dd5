/*
 * Implements the layer's recorded property setters and its keyed animation list. Corner radius and
 * transform changes are reported to the shared Animator while it records, with the old value
 * passed before the new one is stored. Animations are stamped with the main loop's time when
 * added, and the ones that have finished are dropped only when the list is read.
 */
#include "platform/ui/Layer.h"

#include <algorithm>

#include "platform/foundation/Process.h"
#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

namespace platform {

LayerAnimation LayerAnimation::transition(std::string type, std::string subtype, double duration) {
    LayerAnimation a;
    a.kind = Kind::Transition;
    a.type = std::move(type);
    a.subtype = std::move(subtype);
    a.duration = duration;
    return a;
}

void Layer::setCornerRadius(double r) {
    if (r == cornerRadius_) return;
    if (Animator::isRecording()) Animator::shared()->record(view_, "cornerRadius", cornerRadius_, r);
    cornerRadius_ = r;
}

void Layer::setTransform(const Transform3D& t) {
    if (t == transform_) return;
    if (Animator::isRecording()) Animator::shared()->record(view_, "transform", transform_, t);
    transform_ = t;
}

void Layer::dropFinished() const {
    double now = mainLoop().now();
    std::erase_if(animations_, [&](const auto& entry) {
        const auto& a = entry.second;
        // Repeat counts above a million are treated as endless and are never dropped.
        if (a.repeatCount > 1e6) return false;
        double runs = std::max(1.0, a.repeatCount);
        // A count below 1 still plays once: with duration 0.25, count 0 and a start at 10.0, the
        // entry is dropped from 10.25 on.
        return now >= a.beginTime + a.duration * runs;
    });
}

void Layer::addAnimation(LayerAnimation animation, const std::string& key) {
    animation.beginTime = mainLoop().now();
    // Removing first keeps one entry per key; the new entry goes to the end.
    removeAnimationForKey(key);
    animations_.emplace_back(key, std::move(animation));
}

const LayerAnimation* Layer::animationForKey(const std::string& key) const {
    dropFinished();
    for (const auto& [k, a] : animations_)
        if (k == key) return &a;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    dropFinished();
    std::vector<std::string> keys;
    for (const auto& entry : animations_) keys.push_back(entry.first);
    return keys;
}

void Layer::removeAnimationForKey(const std::string& key) {
    std::erase_if(animations_, [&](const auto& entry) { return entry.first == key; });
}

void Layer::removeAllAnimations() {
    animations_.clear();
    if (auto animator = Process::current().get<Animator>()) animator->cancel(view_);
}

}  // namespace platform
