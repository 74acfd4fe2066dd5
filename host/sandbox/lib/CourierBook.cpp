/*
 * Keeps couriers in a map ordered by id, with their session digests. It also holds SMS codes keyed
 * by account and scene, and two sliding windows per account: the times codes were sent and the
 * times of wrong passwords. Before `issueCode`, a caller checks `mayIssueCode`. `useCode` spends
 * or expires what `issueCode` stored. `mayTryPassword` and `passwordTried` bound password guessing
 * the same way. `nextId_` always stays above every id in use.
 */
#include "host/sandbox/lib/CourierBook.h"

#include <algorithm>
#include <cstdio>

namespace sandbox {
namespace {

constexpr double kHour = 3600;
constexpr double kMinute = 60;
constexpr std::size_t kForgetAbove = 4096;

}  // namespace

// Seed ids are used as given, and a later seed with the same id replaces an earlier one. `nextId_`
// ends one past the largest seed id.
CourierBook::CourierBook(const std::vector<CourierSeed>& seeds) {
    for (const auto& seed : seeds) {
        Courier courier;
        courier.id = seed.id;
        courier.account = seed.account;
        courier.password = StoredPassword::hashedWhenUsed(seed.password);
        courier.name = seed.name;
        courier.authentication = seed.authentication;
        courier.profile = seed.profile;
        couriers_[seed.id] = std::move(courier);
        nextId_ = std::max(nextId_, seed.id + 1);
    }
}

Courier* CourierBook::find(std::int64_t id) {
    auto it = couriers_.find(id);
    return it == couriers_.end() ? nullptr : &it->second;
}

// Scans couriers in id order and returns the first whose account matches.
Courier* CourierBook::findByAccount(const std::string& account) {
    for (auto& [id, courier] : couriers_)
        if (courier.account == account) return &courier;
    return nullptr;
}

Courier& CourierBook::create(const std::string& account, const std::string& password) {
    // `operator[]` makes a new entry at `nextId_`. The id is taken and then advanced, so the next
    // courier gets the following one.
    Courier& courier = couriers_[nextId_];
    courier.id = nextId_++;
    courier.account = account;
    courier.password = password;
    courier.name = nullptr;
    courier.profile = {{"user_phone", account}};
    return courier;
}

std::vector<const Courier*> CourierBook::all() const {
    std::vector<const Courier*> list;
    for (const auto& [id, courier] : couriers_) list.push_back(&courier);
    return list;
}

// With `interval` 60 and a code sent at t=100, a request at t=150 is refused because 50 < 60. The
// hour is counted with `count_if`, because times older than an hour stay in the list until the
// next `issueCode`.
bool CourierBook::mayIssueCode(const std::string& account, double now, double interval, int perHour) const {
    auto it = codeTimes_.find(account);
    if (it == codeTimes_.end() || it->second.empty()) return true;
    const auto& times = it->second;
    if (now - times.back() < interval) return false;
    const auto inLastHour = std::count_if(times.begin(), times.end(), [&](double t) { return now - t < kHour; });
    return inLastHour < perHour;
}

std::vector<std::int64_t> CourierBook::approveDue(double now) {
    std::vector<std::int64_t> approved;
    for (auto& [id, courier] : couriers_) {
        // A due time of 0 means none pending, and a future one is not yet due. Clearing it means
        // each courier is approved only once.
        if (courier.approvalDue <= 0 || courier.approvalDue > now) continue;
        courier.approvalDue = 0;
        courier.authentication = 1;
        approved.push_back(id);
    }
    return approved;
}

std::string CourierBook::issueCode(const std::string& account, int scene, double now, double lifetime, int attempts,
                                   const Draw& draw) {
    // Accounts that were sent nothing for an hour, and spent codes, are forgotten now and then, so
    // asking for codes for ever more numbers does not grow the book without end.
    if (codeTimes_.size() > kForgetAbove) {
        // Pruning runs only when more than `kForgetAbove` accounts are tracked. An account whose
        // newest send is an hour old loses its send times and its last code together.
        std::erase_if(codeTimes_, [&](const auto& entry) {
            if (now - entry.second.back() < kHour) return false;
            lastCodes_.erase(entry.first);
            return true;
        });
        std::erase_if(codes_, [&](const auto& entry) { return now > entry.second.expires; });
    }
    auto& times = codeTimes_[account];
    // Trims the window before adding, so the list holds only the last hour's sends and `now`.
    std::erase_if(times, [&](double t) { return now - t >= kHour; });
    times.push_back(now);
    char digits[8];
    // `draw() % 10000` gives 0 to 9999, padded to four digits, so 42 becomes "0042". The 8-byte
    // buffer fits those four digits and the terminator.
    std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>(draw() % 10000));
    codes_[{account, scene}] = {digits, now + lifetime, attempts};
    lastCodes_[account] = digits;
    lastCode_ = digits;
    return digits;
}

CourierBook::CodeCheck CourierBook::useCode(const std::string& account, int scene, const std::string& code,
                                            double now) {
    // With `attempts` 3, three wrong codes count 3 to 2 to 0 and erase the code. After that, even
    // the right code gets `NoCode`. An expired code is reported once as `Expired`, then as
    // `NoCode`.
    auto it = codes_.find({account, scene});
    if (it == codes_.end()) return CodeCheck::NoCode;
    if (now > it->second.expires) {
        codes_.erase(it);
        return CodeCheck::Expired;
    }
    if (it->second.code != code) {
        if (--it->second.attemptsLeft <= 0) codes_.erase(it);
        return CodeCheck::Wrong;
    }
    codes_.erase(it);
    return CodeCheck::Accepted;
}

std::optional<std::string> CourierBook::lastCode(const std::string& account) const {
    auto it = lastCodes_.find(account);
    if (it == lastCodes_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> CourierBook::lastCode() const { return lastCode_; }

std::string CourierBook::openSession(Courier& courier, const Draw& draw) {
    char token[40];
    const auto high = static_cast<unsigned long long>(draw());
    const auto low = static_cast<unsigned long long>(draw());
    // Two 64-bit draws, each printed as 16 hex digits, make a 32-character token. Only its digest
    // is kept, and the oldest digests are dropped beyond `kSessionsKept`.
    std::snprintf(token, sizeof token, "%016llx%016llx", high, low);
    courier.tokens.push_back(tokenDigest(token));
    while (courier.tokens.size() > kSessionsKept) courier.tokens.pop_front();
    return token;
}

bool CourierBook::mayTryPassword(const std::string& account, double now) const {
    auto it = wrongPasswords_.find(account);
    if (it == wrongPasswords_.end()) return true;
    // Entries are only counted here, never pruned. With five wrong tries within the last minute,
    // every try is refused until the oldest of them is a minute old.
    return std::count_if(it->second.begin(), it->second.end(), [&](double t) { return now - t < kMinute; }) <
           kWrongPasswords;
}

void CourierBook::passwordTried(const std::string& account, bool right, double now) {
    // Only the phones of couriers come here, so the book stays as small as the couriers.
    if (right) {
        // A right password clears the account's whole record, so it costs nothing to keep.
        wrongPasswords_.erase(account);
        return;
    }
    auto& times = wrongPasswords_[account];
    std::erase_if(times, [&](double t) { return now - t >= kMinute; });
    times.push_back(now);
}

bool CourierBook::hasSession(std::int64_t id, const std::string& token) {
    Courier* courier = find(id);
    // An empty token is refused before it is hashed. Tokens are compared by digest, the only form
    // kept.
    if (!courier || token.empty()) return false;
    return std::find(courier->tokens.begin(), courier->tokens.end(), tokenDigest(token)) != courier->tokens.end();
}

}  // namespace sandbox
