#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/sandbox/lib/SandboxData.h"

namespace sandbox {

// A courier's password as the platform keeps it, in memory and in the state file: a salted, slow
// hash, never the text itself. Assigning a text hashes it; comparing with a text checks it.
class StoredPassword {
public:
    StoredPassword() = default;
    StoredPassword& operator=(const std::string& password);
    bool matches(const std::string& password) const;
    friend bool operator==(const StoredPassword& stored, const std::string& password) {
        return stored.matches(password);
    }
    // "pbkdf2-sha256$ITERATIONS$SALT$HASH", salt and hash in hex.
    const std::string& encoded() const;
    // None for a text that is not such an encoding.
    static std::optional<StoredPassword> fromEncoded(const std::string& text);
    // Whether `other` is this very password as kept, not just the same text.
    bool sameAs(const StoredPassword& other) const { return encoded_ == other.encoded_ && pending_ == other.pending_; }
    // A demo courier's password, whose text the data files hold anyway: hashed when saved, not at
    // start, where the slow hash of every demo courier held up the server (and a run that never
    // saves never pays for it); until then checked against its text. Hashed only under the
    // world's lock alone; checked, and copied, under the shared one as well.
    static StoredPassword hashedWhenUsed(const std::string& password);

private:
    void hashPending() const;

    mutable std::string encoded_;
    mutable std::optional<std::string> pending_;
};

// What the platform keeps of a session token: its SHA-256 in hex.
std::string tokenDigest(const std::string& token);

struct Courier {
    std::int64_t id = 0;
    std::string account;
    StoredPassword password;
    Json name;                          // text, or null until the profile form is sent
    int authentication = 0;             // 1 once the platform's staff approved the courier
    Json profile = Json::object();
    std::deque<std::string> tokens;     // open sessions, by tokenDigest(), oldest first
    std::string pushToken;              // the push client id the app uploaded; empty = none
    bool hasPosition = false;
    double approvalDue = 0;             // when the staff approve the profile form sent; 0 = none pending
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
    // Approves the couriers whose approval fell due by `now`; their ids.
    std::vector<std::int64_t> approveDue(double now);

    // Whether a code may be sent to `account` now: no sooner than `interval` seconds after the last
    // one and no more than `perHour` in an hour, whatever the scene. Each code allows a few tries,
    // so without this a code is guessed by asking for new ones.
    bool mayIssueCode(const std::string& account, double now, double interval, int perHour) const;
    // Where a secret's random bits come from (SandboxWorld::secret).
    using Draw = std::function<std::uint64_t()>;

    // A fresh 4-digit code for (account, scene), replacing an earlier one.
    std::string issueCode(const std::string& account, int scene, double now, double lifetime, int attempts,
                          const Draw& draw);
    // A code is spent when accepted, and after its allowed number of wrong tries.
    CodeCheck useCode(const std::string& account, int scene, const std::string& code, double now);
    std::optional<std::string> lastCode(const std::string& account) const;
    // The last code issued to anyone.
    std::optional<std::string> lastCode() const;

    // A courier keeps its newest sessions, so that logins without end do not grow the book (and
    // the state file) without end; an older one is no longer open, as one whose time is up.
    static constexpr std::size_t kSessionsKept = 16;
    std::string openSession(Courier& courier, const Draw& draw);

    // Wrong passwords: a phone may have kWrongPasswords of them in a minute; past that its
    // logins are refused, the right password too, until the oldest is a minute old. Each try
    // costs the platform a slow hash, and a phone's password would otherwise be guessed at the
    // rate the server can hash.
    static constexpr int kWrongPasswords = 5;
    bool mayTryPassword(const std::string& account, double now) const;
    void passwordTried(const std::string& account, bool right, double now);
    bool hasSession(std::int64_t id, const std::string& token);

    // Kept between runs (CourierBookState.cpp): the couriers with their sessions, and the codes.
    Json saveState() const;
    // Throws nlohmann::json::exception or SandboxStateError for a part it cannot read.
    void restoreState(const Json& state);

private:
    struct SmsCode {
        std::string code;
        double expires = 0;
        int attemptsLeft = 0;
    };
    std::map<std::int64_t, Courier> couriers_;
    std::map<std::pair<std::string, int>, SmsCode> codes_;
    std::map<std::string, std::string> lastCodes_;
    std::map<std::string, std::vector<double>> codeTimes_;  // when codes went to each account, last hour
    std::optional<std::string> lastCode_;
    std::map<std::string, std::vector<double>> wrongPasswords_;  // when, in the last minute, by phone
    std::int64_t nextId_ = 1;
};

}  // namespace sandbox
