// The couriers' part of the state kept between runs: accounts, hashed passwords, session digests,
// push tokens, positions, and the SMS codes still open.
#include "host/sandbox/lib/CourierBook.h"

#include <algorithm>

namespace sandbox {

Json CourierBook::saveState() const {
    Json couriers = Json::array();
    for (const auto& [id, c] : couriers_) {
        // `encoded()` gives the hash and the salt, never the text. Sessions are saved as digests.
        // A missing position is saved as null.
        couriers.push_back({
            {"id", c.id},
            {"account", c.account},
            {"password", c.password.encoded()},
            {"name", c.name},
            {"authentication", c.authentication},
            {"approval_due", c.approvalDue},
            {"profile", c.profile},
            {"sessions", c.tokens},
            {"push_token", c.pushToken},
            {"position", c.hasPosition ? Json::array({c.latitude, c.longitude}) : Json(nullptr)},
        });
    }
    Json codes = Json::array();
    for (const auto& [key, code] : codes_) {
        codes.push_back({{"account", key.first}, {"scene", key.second}, {"code", code.code},
                         {"expires", code.expires}, {"attempts_left", code.attemptsLeft}});
    }
    // Send times, wrong-password times and the last code issued to anyone are not saved, so they
    // start empty on the next run.
    return {{"next_id", nextId_}, {"couriers", couriers}, {"codes", codes}, {"last_codes", lastCodes_}};
}

// Everything is read into locals and assigned only at the end. A throw anywhere therefore leaves
// the book as it was.
void CourierBook::restoreState(const Json& state) {
    std::map<std::int64_t, Courier> couriers;
    for (const Json& c : state.at("couriers")) {
        Courier courier;
        courier.id = c.at("id").get<std::int64_t>();
        courier.account = c.at("account").get<std::string>();
        auto password = StoredPassword::fromEncoded(c.at("password").get<std::string>());
        if (!password) throw SandboxStateError("the password of courier " + std::to_string(courier.id) + " is not a hash");
        courier.password = *password;
        courier.name = c.at("name");
        if (!courier.name.is_string() && !courier.name.is_null())
            throw SandboxStateError("the name of courier " + std::to_string(courier.id) + " is neither a text nor null");
        courier.authentication = c.at("authentication").get<int>();
        // Files written before approvals were kept have none pending.
        courier.approvalDue = c.value("approval_due", 0.0);
        courier.profile = c.at("profile");
        if (!courier.profile.is_object()) throw SandboxStateError("a courier's profile is not an object");
        // Oldest first; a file written before sessions were bounded may hold more.
        const auto sessions = c.at("sessions").get<std::vector<std::string>>();
        // Keeps the newest `kSessionsKept` sessions. From 20 saved sessions, the first 4 are
        // skipped and 16 are kept.
        courier.tokens.assign(sessions.end() - static_cast<std::ptrdiff_t>(std::min(sessions.size(), kSessionsKept)),
                              sessions.end());
        courier.pushToken = c.at("push_token").get<std::string>();
        if (const Json& at = c.at("position"); !at.is_null()) {
            courier.hasPosition = true;
            courier.latitude = at.at(0).get<double>();
            courier.longitude = at.at(1).get<double>();
        }
        // `emplace` does not replace an entry that is already there. A second courier with the
        // same id makes the state file unreadable.
        if (!couriers.emplace(courier.id, courier).second)
            throw SandboxStateError("courier " + std::to_string(courier.id) + " appears twice");
    }
    std::map<std::pair<std::string, int>, SmsCode> codes;
    for (const Json& c : state.at("codes")) {
        // If the same account and scene appear twice, the later entry wins.
        codes[{c.at("account").get<std::string>(), c.at("scene").get<int>()}] = {
            c.at("code").get<std::string>(), c.at("expires").get<double>(), c.at("attempts_left").get<int>()};
    }
    auto lastCodes = state.at("last_codes").get<std::map<std::string, std::string>>();
    const auto nextId = state.at("next_id").get<std::int64_t>();
    // `rbegin` is the largest id in the ordered map. Requiring `next_id` above it keeps `create`
    // from overwriting a restored courier. With no couriers, any `next_id` is accepted.
    if (!couriers.empty() && nextId <= couriers.rbegin()->first)
        throw SandboxStateError("the next courier id is already taken");

    couriers_ = std::move(couriers);
    codes_ = std::move(codes);
    lastCodes_ = std::move(lastCodes);
    nextId_ = nextId;
}

}  // namespace sandbox
