#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/sandbox/lib/SandboxData.h"

namespace sandbox {

struct Courier {
    std::int64_t id = 0;
    std::string account;
    std::string password;
    Json name;                          // text, or null until the profile form is sent
    int authentication = 0;             // 1 once the platform's staff approved the courier
    Json profile = Json::object();
    std::set<std::string> tokens;       // open sessions
    std::string pushToken;              // the push client id the app uploaded; empty = none
    bool hasPosition = false;
    double latitude = 0, longitude = 0;
};

// Couriers, their sessions and the SMS codes sent to them.
class CourierBook {
public:
    // What became of a presented SMS code.
    enum class CodeCheck { Accepted, Wrong, Expired, NoCode };

    explicit CourierBook(const std::vector<CourierSeed>& seeds);

    Courier* find(std::int64_t id);
    Courier* findByAccount(const std::string& account);
    Courier& create(const std::string& account, const std::string& password);
    std::vector<const Courier*> all() const;

    // A fresh 4-digit code for (account, scene), replacing an earlier one.
    std::string issueCode(const std::string& account, int scene, double now, double lifetime, int attempts,
                          std::mt19937_64& random);
    // A code is spent when accepted, and after its allowed number of wrong tries.
    CodeCheck useCode(const std::string& account, int scene, const std::string& code, double now);
    std::optional<std::string> lastCode(const std::string& account) const;

    std::string openSession(Courier& courier, std::mt19937_64& random);
    bool hasSession(std::int64_t id, const std::string& token);

private:
    struct SmsCode {
        std::string code;
        double expires = 0;
        int attemptsLeft = 0;
    };
    std::map<std::int64_t, Courier> couriers_;
    std::map<std::pair<std::string, int>, SmsCode> codes_;
    std::map<std::string, std::string> lastCodes_;
    std::int64_t nextId_ = 1;
};

}  // namespace sandbox
