/*
 * Writes the sign-in book as JSON keyed by the courier id as text and reads it back. The whole
 * book is replaced only after every entry has been read.
 */
#include <charconv>
#include <string>

#include "host/sandbox/lib/SandboxData.h"
#include "host/sandbox/lib/SignInBook.h"

namespace sandbox {

Json SignInBook::saveState() const {
    Json state = Json::object();
    for (const auto& [courier, days] : days_) state[std::to_string(courier)] = days;
    return state;
}

void SignInBook::restoreState(const Json& state) {
    if (!state.is_object()) throw SandboxStateError("the sign-ins are not an object");
    std::map<std::int64_t, std::set<std::int64_t>> days;
    for (const auto& [courier, list] : state.items()) {
        std::int64_t id = 0;
        // from_chars must use up the whole key, so "12a" or an empty key is refused.
        const auto [end, error] = std::from_chars(courier.data(), courier.data() + courier.size(), id);
        if (error != std::errc() || end != courier.data() + courier.size())
            throw SandboxStateError("a courier id is not a number: " + courier);
        days[id] = list.get<std::set<std::int64_t>>();
    }
    // Assigned only after the loop, so a throw part way leaves the current days in place.
    days_ = std::move(days);
}

}  // namespace sandbox
