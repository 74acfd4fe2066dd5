/*
 * Computes what each view looks like at one moment by blending its model values with the running
 * animations. The constructor snapshots the animator's running animations per view. `of` starts
 * from the view's model state and overrides properties by eased interpolation.
 * `applyLayerAnimations` then stacks layer animations and transitions on top. The `mix` overloads
 * and `between` do the typed interpolation.
 */
#include "platform/render/Presentation.h"

#include <cmath>

#include "platform/foundation/Process.h"

namespace platform {
namespace {

// Linear interpolation: t 0 gives a, t 1 gives b; mix(10, 20, 0.25) is 12.5.
double mix(double a, double b, double t) { return a + (b - a) * t; }
Point mix(Point a, Point b, double t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }
Rect mix(const Rect& a, const Rect& b, double t) {
    return {mix(a.origin, b.origin, t), Size{mix(a.size.width, b.size.width, t), mix(a.size.height, b.size.height, t)}};
}
Color mix(const Color& a, const Color& b, double t) {
    return {mix(a.r, b.r, t), mix(a.g, b.g, t), mix(a.b, b.b, t), mix(a.a, b.a, t)};
}
AffineTransform mix(const AffineTransform& a, const AffineTransform& b, double t) {
    return {mix(a.a, b.a, t), mix(a.b, b.b, t), mix(a.c, b.c, t), mix(a.d, b.d, t), mix(a.tx, b.tx, t), mix(a.ty, b.ty, t)};
}

// Interpolates only when both ends hold a T; otherwise `out` keeps its value and false is
// returned.
template <class T>
bool between(const PropertyAnimation& a, double t, T& out) {
    auto from = std::get_if<T>(&a.from);
    auto to = std::get_if<T>(&a.to);
    if (!from || !to) return false;
    out = mix(*from, *to, t);
    return true;
}

// How far a layer animation has run, 0 to 1 within its current repetition; none once it is over.
std::optional<double> layerProgress(const LayerAnimation& a, double now) {
    // A repeat count under 1 still runs once. Example: duration 2, begin 10, repeat 2 gives 0.5 at
    // 13 and nothing from 14 on.
    if (a.duration <= 0 || now < a.beginTime) return std::nullopt;
    double elapsed = (now - a.beginTime) / a.duration;
    double runs = std::max(1.0, a.repeatCount);
    if (elapsed >= runs) return std::nullopt;
    return elapsed - std::floor(elapsed);
}

}  // namespace

Presentation::Presentation(double now) : now_(now) {
    // Without a process no animation runs, so every view shows its model values.
    if (!Process::exists()) return;
    // Only animations tied to a view and not yet finished are kept, grouped by the view's address.
    for (auto& a : Animator::shared()->runningAnimations())
        if (a.view && a.progress(now) < 1) running_[a.view].push_back(std::move(a));
}

ViewPresentation Presentation::of(const View& view) const {
    ViewPresentation p;
    p.frame = view.frame();
    p.boundsOrigin = view.bounds().origin;
    p.alpha = view.alpha();
    p.backgroundColor = view.backgroundColor();
    p.transform = view.transform();
    p.cornerRadius = view.layer().cornerRadius();
    // Each animation overrides what came before, so a later one on the same key wins.
    if (auto it = running_.find(&view); it != running_.end()) {
        for (const auto& a : it->second) {
            double t = ease(a.progress(now_));
            if (a.key == "frame") {
                between(a, t, p.frame);
            } else if (a.key == "bounds") {
                // A bounds animation changes only the origin; the size stays the frame's.
                Rect b{p.boundsOrigin, p.frame.size};
                if (between(a, t, b)) p.boundsOrigin = b.origin;
            } else if (a.key == "alpha") {
                between(a, t, p.alpha);
            } else if (a.key == "backgroundColor") {
                Color c;
                if (between(a, t, c)) p.backgroundColor = c;
            } else if (a.key == "transform") {
                auto from = std::get_if<Transform3D>(&a.from);
                auto to = std::get_if<Transform3D>(&a.to);
                // Three-dimensional transforms are flattened to affine ones before blending.
                if (from && to) p.transform = mix(from->affine(), to->affine(), t);
            } else if (a.key == "cornerRadius") {
                between(a, t, p.cornerRadius);
            } else if (a.key == "value") {
                double v = 0;
                if (between(a, t, v)) p.value = v;
            }
        }
    }
    // Layer animations come last, so they build on the view animations' result.
    applyLayerAnimations(view, p);
    return p;
}

void Presentation::applyLayerAnimations(const View& view, ViewPresentation& p) const {
    for (const auto& key : view.layer().animationKeys()) {
        const LayerAnimation* a = view.layer().animationForKey(key);
        if (!a) continue;
        auto progress = layerProgress(*a, now_);
        if (!progress) continue;
        double t = *progress;
        if (a->kind == LayerAnimation::Kind::Basic) {
            // Only "linear" skips easing. Rotation and scale are composed with the transform built
            // so far, opacity replaces alpha, and any other key path is ignored.
            double value = mix(a->fromValue, a->toValue, a->timingFunction == "linear" ? t : ease(t));
            if (a->keyPath == "transform.rotation.z" || a->keyPath == "transform.rotation")
                p.transform = AffineTransform::concat(AffineTransform::makeRotation(value), p.transform);
            else if (a->keyPath == "transform.scale")
                p.transform = AffineTransform::concat(AffineTransform::makeScale(value, value), p.transform);
            else if (a->keyPath == "opacity")
                p.alpha = value;
            continue;
        }
        // Transitions: the new look comes in over the old one, or the old one leaves over it.
        double rest = 1 - ease(t);
        ViewPresentation::Transition tr;
        tr.since = a->beginTime;
        if (a->type == TransitionType::Fade) {
            tr.fade = 1 - rest;
        } else {
            // Any subtype not named below counts as from the right.
            double w = p.frame.width(), h = p.frame.height();
            // The direction the content travels: a push "from the right" moves it leftwards.
            Point away{-w, 0};
            if (a->subtype == TransitionSubtype::FromLeft) away = {w, 0};
            else if (a->subtype == TransitionSubtype::FromTop) away = {0, h};
            else if (a->subtype == TransitionSubtype::FromBottom) away = {0, -h};
            // The incoming content starts one frame away against the travel direction and slides
            // to its place, while the outgoing content slides off along it. Example: width 320 at
            // rest 0.5 gives 160 and −160.
            Point incoming{-away.x * rest, -away.y * rest};
            Point outgoing{away.x * (1 - rest), away.y * (1 - rest)};
            if (a->type == TransitionType::Push) {
                tr.shift = incoming;
                tr.leavingShift = outgoing;
            } else if (a->type == TransitionType::MoveIn) {
                tr.shift = incoming;
            } else if (a->type == TransitionType::Reveal) {
                tr.leavingShift = outgoing;
                tr.leavingAbove = true;
            }
        }
        // A later transition key replaces an earlier one.
        p.transition = tr;
    }
}

}  // namespace platform
