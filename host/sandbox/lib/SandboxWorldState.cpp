// The parts of the platform's state that live on between runs. A part joins by a line below that
// names it and says how it is written and read back (see host/sandbox/README.md).
#include <sstream>

#include "host/sandbox/lib/SandboxWorld.h"

namespace sandbox {

std::vector<SandboxWorld::StatePart> SandboxWorld::stateParts() {
    return {
        {"world", [this] { return saveClock(); }, [this](const Json& j) { restoreClock(j); }},
        {"couriers", [this] { return couriers_.saveState(); }, [this](const Json& j) { couriers_.restoreState(j); }},
        {"orders", [this] { return orders_.saveState(); }, [this](const Json& j) { orders_.restoreState(j); }},
        {"sign_ins", [this] { return signIns_.saveState(); }, [this](const Json& j) { signIns_.restoreState(j); }},
    };
}

Json SandboxWorld::saveState() const {
    Json parts = Json::object();
    // The list names both ways of each part; saving only reads.
    for (const auto& part : const_cast<SandboxWorld*>(this)->stateParts()) parts[part.name] = part.save();
    return parts;
}

void SandboxWorld::restoreState(const Json& parts) {
    if (!parts.is_object()) throw SandboxStateError("the parts are not an object");
    for (const auto& part : stateParts()) {
        if (!parts.contains(part.name)) continue;
        try {
            part.restore(parts.at(part.name));
        } catch (const Json::exception& e) {
            throw SandboxStateError(std::string(part.name) + ": " + e.what());
        } catch (const SandboxStateError& e) {
            throw SandboxStateError(std::string(part.name) + ": " + e.what());
        }
    }
}

// When the world began (message dates count from it), when the next order appears, and where the
// random sequence of codes, tokens and new orders stands, so that a new run does not repeat them.
Json SandboxWorld::saveClock() const {
    std::ostringstream random;
    random << random_;
    return {{"start", start_}, {"next_order", nextSpawn_}, {"random", random.str()}};
}

void SandboxWorld::restoreClock(const Json& j) {
    const double start = j.at("start").get<double>();
    const double nextOrder = j.at("next_order").get<double>();
    std::istringstream text(j.at("random").get<std::string>());
    std::mt19937_64 random;
    text >> random;
    if (!text) throw SandboxStateError("the random sequence cannot be read");
    start_ = start;
    nextSpawn_ = nextOrder;
    random_ = random;
}

}  // namespace sandbox
