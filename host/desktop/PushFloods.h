#pragma once
#include <string>
#include <vector>

namespace sandbox {
class SandboxServer;
}

// Keys that turn the in-process sandbox's push service into one gone wrong: it streams a flood
// of lines to every push client as fast as the app reads them, to see that the app keeps drawing
// and answering through it and handles the pushes that come after.
//   flood-publish   90,800 copies of one new-order push
//   flood-distinct  100,000 new-order pushes, each its own order and texts
//   flood-choose    100,000 pushes giving the courier one new order
//   flood-garbage   20,000 lines that are not JSON
//   flood-big       120 new-order pushes of 1 MB each
class PushFloods {
public:
    static const std::vector<std::string>& names();
    // Starts the named flood; the line saying so. None for a name that is not a flood's.
    static std::string start(sandbox::SandboxServer* sandbox, const std::string& name);
};
