/*
 * Keeps each process's nib builders in a name-keyed map owned by that process's singleton. Loading
 * runs the named builder with the owner, then wakes each returned view tree. Registering an
 * existing name replaces its builder.
 */
#include "platform/ui/Nib.h"

#include <map>

#include "platform/foundation/Process.h"
#include "platform/ui/ViewController.h"

namespace platform {
namespace {

// The nibs of one process; a class registers its nib on first use in each process.
struct NibRegistry {
    std::map<std::string, Nib::Builder> nibs;
};

std::map<std::string, Nib::Builder>& registry() { return Process::current().single<NibRegistry>()->nibs; }

// Depth first: subviews wake before their parent, so a view's awakeFromNib sees its children
// already awake. It walks a copy of the subview list, so a child's awake may change the real one.
void awake(View& v) {
    auto subs = v.subviews();
    for (auto& s : subs) awake(*s);
    v.awakeFromNib();
}

}  // namespace

void Nib::registerNib(const std::string& name, Builder builder) { registry()[name] = std::move(builder); }

bool Nib::exists(const std::string& name) { return registry().count(name) > 0; }

std::vector<std::shared_ptr<View>> Nib::loadNibNamed(const std::string& name, const std::shared_ptr<void>& owner) {
    auto it = registry().find(name);
    if (it == registry().end()) throw UIKitError("Could not load NIB in bundle with name '" + name + "'");
    auto views = it->second(owner);
    // Null entries from the builder are returned as they are but are not woken.
    for (auto& v : views)
        if (v) awake(*v);
    return views;
}

}  // namespace platform
