/*
 * Holds per-process named storyboards, each mapping scene identifiers to factories and, per source
 * scene, segue identifiers to a destination and a way of showing it. performSegue makes a fresh
 * destination and hands both controllers to the source's prepareForSegue. It then pushes, presents
 * or runs the custom performer. Lookups that find nothing throw UIKitError.
 */
#include "platform/ui/Storyboard.h"

#include "platform/foundation/Process.h"
#include "platform/ui/NavigationController.h"

namespace platform {
namespace {

// The storyboards of one process: its launch registers them, and they go with it, factories and
// all, so that no test's scene outlives the test.
struct StoryboardRegistry {
    std::map<std::string, std::shared_ptr<Storyboard>> boards;
};

std::map<std::string, std::shared_ptr<Storyboard>>& registry() {
    // The registry hangs off the current Process, so each process sees only what it registered.
    return Process::current().single<StoryboardRegistry>()->boards;
}

}  // namespace

std::shared_ptr<Storyboard> Storyboard::storyboardWithName(const std::string& name) {
    auto it = registry().find(name);
    if (it == registry().end()) throw UIKitError("Could not find a storyboard named '" + name + "'");
    return it->second;
}

std::shared_ptr<Storyboard> Storyboard::define(const std::string& name) {
    // operator[] inserts an empty slot on first use; defining a name twice returns the same
    // storyboard with its scenes kept.
    auto& slot = registry()[name];
    if (!slot) {
        slot = std::make_shared<Storyboard>();
        slot->name_ = name;
    }
    return slot;
}

bool Storyboard::exists(const std::string& name) { return registry().count(name) > 0; }

void Storyboard::registerScene(const std::string& identifier, SceneFactory factory) {
    // A later registration under the same identifier replaces the earlier factory, and registering
    // a segue likewise replaces one with the same source and identifier.
    scenes_[identifier] = std::move(factory);
}

void Storyboard::registerSegue(const std::string& source, const std::string& identifier,
                               const std::string& destination, SegueKind kind, bool animated) {
    segues_[source][identifier] = Segue{destination, kind, animated, nullptr};
}

void Storyboard::registerCustomSegue(const std::string& source, const std::string& identifier,
                                     const std::string& destination, SeguePerformer perform) {
    segues_[source][identifier] = Segue{destination, SegueKind::Custom, true, std::move(perform)};
}

bool Storyboard::hasSegue(const std::string& source, const std::string& identifier) const {
    auto it = segues_.find(source);
    return it != segues_.end() && it->second.count(identifier) > 0;
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    auto it = scenes_.find(identifier);
    if (it == scenes_.end())
        throw UIKitError("Storyboard (" + name_ + ") doesn't contain a view controller with identifier '" +
                         identifier + "'");
    // Each call runs the factory again, so every instantiation is a new controller, then stamped
    // with this storyboard and its scene identifier.
    auto vc = it->second();
    if (!vc) throw UIKitError("Storyboard (" + name_ + ") scene '" + identifier + "' made nothing");
    vc->storyboard_ = shared_from_this();
    vc->sceneIdentifier_ = identifier;
    return vc;
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController() {
    // With no initial scene set the result is null rather than an error.
    if (initial_.empty()) return nullptr;
    return instantiateViewControllerWithIdentifier(initial_);
}

void Storyboard::performSegue(const std::shared_ptr<ViewController>& source, const std::string& identifier,
                              const std::any& sender) {
    auto scene = segues_.find(source->storyboardIdentifier());
    if (scene == segues_.end() || !scene->second.count(identifier))
        throw UIKitError("Receiver (" + source->className() + ") has no segue with identifier '" + identifier + "'");
    // Copied, so this run uses the segue as it is now even if a callback re-registers it.
    Segue segue = scene->second.at(identifier);
    auto destination = instantiateViewControllerWithIdentifier(segue.destination);
    StoryboardSegue run(identifier, source, destination);
    // prepareForSegue runs before the destination is shown, so it can configure the destination
    // first.
    source->prepareForSegue(run, sender);
    switch (segue.kind) {
        case SegueKind::Push:
            if (auto nav = source->navigationController()) {
                nav->pushViewController(destination, segue.animated);
                break;
            }
            [[fallthrough]];  // a push without a navigation controller is shown modally
        case SegueKind::Modal: source->presentViewController(destination, segue.animated); break;
        case SegueKind::Custom:
            // A custom segue with no performer only instantiates and prepares the destination.
            if (segue.perform) segue.perform(run);
            break;
    }
}

}  // namespace platform
