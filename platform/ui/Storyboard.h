#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace platform {

enum class SegueKind { Push, Modal, Custom };

// One run of a segue, handed to the source's prepareForSegue before it is performed.
class StoryboardSegue {
public:
    StoryboardSegue(std::string identifier, std::shared_ptr<ViewController> source,
                    std::shared_ptr<ViewController> destination)
        : identifier_(std::move(identifier)), source_(std::move(source)), destination_(std::move(destination)) {}
    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<ViewController>& sourceViewController() const { return source_; }
    const std::shared_ptr<ViewController>& destinationViewController() const { return destination_; }

private:
    std::string identifier_;
    std::shared_ptr<ViewController> source_;
    std::shared_ptr<ViewController> destination_;
};

// A storyboard (the phone's UIStoryboard): scenes by identifier, each made by a factory, and named
// segues leaving each scene. Each process has its own storyboards, registered by the app as it
// launches; a scene or segue that is not there is a UIKitError.
class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    using SceneFactory = std::function<std::shared_ptr<ViewController>()>;
    using SeguePerformer = std::function<void(StoryboardSegue&)>;

    // The registered storyboard of that name; throws UIKitError when there is none.
    static std::shared_ptr<Storyboard> storyboardWithName(const std::string& name);
    // The storyboard of that name, made empty when new (for registration).
    static std::shared_ptr<Storyboard> define(const std::string& name);
    static bool exists(const std::string& name);

    const std::string& name() const { return name_; }
    void registerScene(const std::string& identifier, SceneFactory factory);
    void setInitialScene(const std::string& identifier) { initial_ = identifier; }
    bool hasScene(const std::string& identifier) const { return scenes_.count(identifier) > 0; }
    // A segue from the scene `source` to the scene `destination`.
    void registerSegue(const std::string& source, const std::string& identifier, const std::string& destination,
                       SegueKind kind = SegueKind::Push, bool animated = true);
    // A custom segue: `perform` shows the destination its own way.
    void registerCustomSegue(const std::string& source, const std::string& identifier, const std::string& destination,
                             SeguePerformer perform);
    bool hasSegue(const std::string& source, const std::string& identifier) const;

    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);
    std::shared_ptr<ViewController> instantiateInitialViewController();

    // What ViewController::performSegueWithIdentifier runs.
    void performSegue(const std::shared_ptr<ViewController>& source, const std::string& identifier,
                      const std::any& sender);

private:
    struct Segue {
        std::string destination;
        SegueKind kind = SegueKind::Push;
        bool animated = true;
        SeguePerformer perform;
    };
    std::string name_;
    std::map<std::string, SceneFactory> scenes_;
    std::map<std::string, std::map<std::string, Segue>> segues_;
    std::string initial_;
};

}  // namespace platform
