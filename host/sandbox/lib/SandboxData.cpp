/*
 * Loads the sandbox's starting state from seven JSON files in one folder, reading each one whole
 * and failing on the first problem with a SandboxDataError. A file-local Reader does every typed
 * lookup, so a missing key or a wrong type anywhere ends the load with a message that begins with
 * the file's name. Settings, couriers and orders are read first, and orders are checked against
 * the merchants and customers read just before them.
 */
#include "host/sandbox/lib/SandboxData.h"

#include <fstream>
#include <set>
#include <sstream>

namespace sandbox {
namespace {

// Reads values out of one file's JSON and names the file and key in every complaint.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    // Every complaint goes through here and is thrown, never returned, so callers can treat each
    // check as ending the read.
    [[noreturn]] void fail(const std::string& what) const { throw SandboxDataError(file_ + ": " + what); }

    // A value that is not an object fails as a missing key, so a nested section given as a list or
    // a text gets the same message.
    const Json& member(const Json& object, const char* key) const {
        if (!object.is_object() || !object.contains(key)) fail(std::string("missing \"") + key + "\"");
        return object.at(key);
    }
    std::string text(const Json& object, const char* key) const {
        const Json& v = member(object, key);
        if (!v.is_string()) fail(std::string("\"") + key + "\" is not a text");
        return v.get<std::string>();
    }
    double number(const Json& object, const char* key) const {
        const Json& v = member(object, key);
        if (!v.is_number()) fail(std::string("\"") + key + "\" is not a number");
        return v.get<double>();
    }
    // Only JSON integers pass: 7.0 or 7.5 are rejected, even though number would accept them.
    std::int64_t integer(const Json& object, const char* key) const {
        const Json& v = member(object, key);
        if (!v.is_number_integer()) fail(std::string("\"") + key + "\" is not a whole number");
        return v.get<std::int64_t>();
    }
    // The fallback applies only when the key is absent; a key that is present but of the wrong
    // type still fails.
    double number(const Json& object, const char* key, double fallback) const {
        return object.contains(key) ? number(object, key) : fallback;
    }
    const Json& array(const Json& object, const char* key) const {
        const Json& v = member(object, key);
        if (!v.is_array()) fail(std::string("\"") + key + "\" is not a list");
        return v;
    }
    const Json& array(const Json& v) const {
        if (!v.is_array()) fail("the file is not a list");
        return v;
    }

private:
    std::string file_;
};

// The whole file is read and then parsed without exceptions. A parse error yields a discarded
// value, which is turned here into an error naming only the file.
Json readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SandboxDataError(path.filename().string() + ": cannot be read (" + path.string() + ")");
    std::stringstream buffer;
    buffer << in.rdbuf();
    Json json = Json::parse(buffer.str(), nullptr, false);
    if (json.is_discarded()) throw SandboxDataError(path.filename().string() + ": not valid JSON");
    return json;
}

SandboxSettings readSettings(const Json& j, const Reader& r) {
    SandboxSettings s;
    const Json& version = r.member(j, "version");
    s.versionCode = r.integer(version, "version_code");
    s.versionName = r.text(version, "version_name");
    s.versionDesc = r.text(version, "version_desc");
    const Json& daily = r.member(j, "daily_picture");
    s.dailyImage = r.text(daily, "img");
    s.dailyLink = r.text(daily, "url");
    s.allocationDelay = r.number(j, "allocation_delay_seconds");
    s.addOnDelay = r.number(j, "add_on_delay_seconds");
    s.smsCodeLifetime = r.number(j, "sms_code_lifetime_seconds");
    s.smsCodeAttempts = static_cast<int>(r.integer(j, "sms_code_attempts"));
    // Three keys are optional and keep the struct's defaults when absent: 30 seconds between
    // codes, 5 codes an hour and 20 seconds to approval.
    s.smsCodeInterval = r.number(j, "sms_code_interval_seconds", s.smsCodeInterval);
    s.smsCodesPerHour = static_cast<int>(r.number(j, "sms_codes_per_hour", s.smsCodesPerHour));
    s.pageSize = static_cast<std::size_t>(r.integer(j, "page_size"));
    s.hallRadius = r.number(j, "hall_radius_meters");
    s.settleAfterDays = static_cast<int>(r.integer(j, "settle_after_days"));
    s.approvalDelay = r.number(j, "approval_delay_seconds", s.approvalDelay);
    // Checked after every key has been read, so a missing key is reported before a zero page size.
    if (s.pageSize == 0) r.fail("\"page_size\" must be above 0");
    return s;
}

std::vector<CourierSeed> readCouriers(const Json& j, const Reader& r) {
    std::vector<CourierSeed> couriers;
    std::set<std::string> accounts;
    for (const Json& c : r.array(j)) {
        CourierSeed seed;
        seed.id = r.integer(c, "user_id");
        seed.account = r.text(c, "user_account");
        seed.password = r.text(c, "user_password");
        seed.name = r.member(c, "user_name");
        if (!seed.name.is_string() && !seed.name.is_null()) r.fail("\"user_name\" is neither a text nor null");
        seed.authentication = static_cast<int>(r.integer(c, "is_authentication"));
        // Accounts must be unique. The check runs after the record's fields are read, so a
        // malformed repeat fails on its field first.
        if (!accounts.insert(seed.account).second) r.fail("account " + seed.account + " appears twice");
        // Every key beyond the five read above is copied into the profile unchanged, whatever its
        // type.
        for (auto it = c.begin(); it != c.end(); ++it) {
            if (it.key() != "user_id" && it.key() != "user_account" && it.key() != "user_password" &&
                it.key() != "user_name" && it.key() != "is_authentication")
                seed.profile[it.key()] = it.value();
        }
        couriers.push_back(std::move(seed));
    }
    return couriers;
}

OrderSeed readOrder(const Json& o, const Reader& r, bool delivered) {
    OrderSeed seed;
    seed.id = r.integer(o, "order_id");
    seed.merchant = r.text(o, "merchant");
    // The customer list must be present, must hold only texts and must not be empty.
    for (const Json& c : r.array(o, "customers")) {
        if (!c.is_string()) r.fail("a customer of order " + std::to_string(seed.id) + " is not a text");
        seed.customers.push_back(c.get<std::string>());
    }
    if (seed.customers.empty()) r.fail("order " + std::to_string(seed.id) + " has no customer");
    seed.serverPrice = r.number(o, "server_price");
    seed.basicsPrice = r.number(o, "basics_price");
    seed.bondPrice = r.number(o, "bond_price");
    // Subsidies and remarks are kept as given without a type check, defaulting to an empty list
    // and to null.
    seed.subsidies = o.contains("subsidies") ? o.at("subsidies") : Json::array();
    seed.remarks = o.contains("remarks") ? o.at("remarks") : Json(nullptr);
    // Without paid_minutes_ago an order counts as paid 10 minutes ago, not the struct's 0.
    seed.paidMinutesAgo = r.number(o, "paid_minutes_ago", 10);
    // An add_on must be an object holding both a customer text and a price.
    if (o.contains("add_on")) {
        seed.addOnCustomer = r.text(o.at("add_on"), "customer");
        seed.addOnPrice = r.number(o.at("add_on"), "price");
    }
    if (o.contains("rival_courier")) seed.rival = r.integer(o, "rival_courier");
    // Only history orders must name their courier and how many days ago they finished.
    if (delivered) {
        seed.courier = r.integer(o, "courier");
        seed.finishedDaysAgo = r.number(o, "finished_days_ago");
    }
    return seed;
}

void readOrders(const Json& j, const Reader& r, SandboxData& data) {
    // Merchants and customers are read first so the orders that follow can be checked against
    // their ids.
    std::set<std::string> merchants, customers;
    for (const Json& m : r.array(j, "merchants")) {
        data.merchants.push_back({r.text(m, "id"), r.text(m, "shop_name"), r.text(m, "user_address"),
                                  r.text(m, "user_phone"), r.number(m, "user_latitude"), r.number(m, "user_longitude")});
        merchants.insert(data.merchants.back().id);
    }
    for (const Json& c : r.array(j, "customers")) {
        data.customers.push_back({r.text(c, "id"), r.text(c, "phone"), r.text(c, "address"), r.number(c, "latitude"),
                                  r.number(c, "longitude")});
        customers.insert(data.customers.back().id);
    }
    if (data.merchants.empty() || data.customers.empty()) r.fail("needs at least one merchant and one customer");
    std::set<std::int64_t> ids;
    // One set of order ids spans both lists, so an id used in orders and again in history fails as
    // appearing twice.
    auto check = [&](const OrderSeed& o) {
        if (!ids.insert(o.id).second) r.fail("order " + std::to_string(o.id) + " appears twice");
        if (!merchants.count(o.merchant)) r.fail("order " + std::to_string(o.id) + " names no known merchant");
        for (const auto& c : o.customers)
            if (!customers.count(c)) r.fail("order " + std::to_string(o.id) + " names an unknown customer " + c);
        if (o.addOnCustomer && !customers.count(*o.addOnCustomer))
            r.fail("order " + std::to_string(o.id) + " adds an unknown customer");
    };
    for (const Json& o : r.array(j, "orders")) {
        data.orders.push_back(readOrder(o, r, false));
        check(data.orders.back());
    }
    for (const Json& o : r.array(j, "history")) {
        data.history.push_back(readOrder(o, r, true));
        check(data.history.back());
    }
    const Json& g = r.member(j, "generator");
    data.generator.interval = r.number(g, "interval_seconds");
    data.generator.maxOpen = static_cast<std::size_t>(r.integer(g, "max_open"));
    data.generator.priceMin = r.number(g, "price_min");
    data.generator.priceMax = r.number(g, "price_max");
    if (data.generator.priceMax < data.generator.priceMin) r.fail("\"price_max\" is below \"price_min\"");
}

}  // namespace

std::filesystem::path SandboxData::defaultDirectory() {
    return std::filesystem::path(COURIER_SOURCE_DIR) / "resources" / "sandbox";
}

SandboxData SandboxData::load(const std::filesystem::path& directory) {
    SandboxData data;
    auto file = [&](const char* name) { return readFile(directory / name); };
    // The files are read in this order, and the first one that fails stops the load, leaving later
    // files unread.
    data.settings = readSettings(file("sandbox.json"), Reader("sandbox.json"));
    data.couriers = readCouriers(file("couriers.json"), Reader("couriers.json"));
    readOrders(file("orders.json"), Reader("orders.json"), data);

    // Each file's JSON is kept in a local: a loop over a member of a temporary would outlive it.
    const Json messageFile = file("messages.json"), helpFile = file("help.json"), vaultFile = file("vault.json");
    Reader messages("messages.json");
    for (const Json& m : messages.array(messageFile))
        data.messages.push_back({messages.member(m, "id"), messages.text(m, "title"), messages.text(m, "content"),
                                 messages.number(m, "days_ago")});
    Reader help("help.json");
    for (const Json& h : help.array(helpFile))
        data.help.push_back({help.member(h, "id"), help.text(h, "title"), help.text(h, "content")});
    Reader vault("vault.json");
    // vault.json is an object whose months list holds the entries, unlike the plain lists of
    // messages, help and equipment.
    for (const Json& m : vault.array(vaultFile, "months")) {
        VaultMonth month;
        month.courier = vault.integer(m, "courier");
        month.monthsAgo = static_cast<int>(vault.integer(m, "months_ago"));
        month.bondPrice = vault.number(m, "bond_price");
        // Any nonzero is_settlement counts as settled; settled_on_day defaults to 5 and is
        // truncated to a whole day.
        month.settled = vault.integer(m, "is_settlement") != 0;
        month.settledOnDay = static_cast<int>(vault.number(m, "settled_on_day", 5));
        data.months.push_back(month);
    }
    const Json equipmentFile = file("equipment.json");
    Reader equipment("equipment.json");
    for (const Json& e : equipment.array(equipmentFile))
        data.equipment.push_back({equipment.integer(e, "id"), equipment.text(e, "title"), equipment.text(e, "pic"),
                                  equipment.integer(e, "required_score"), equipment.text(e, "level_name"),
                                  equipment.integer(e, "nums"), static_cast<int>(equipment.integer(e, "status"))});
    data.pictures = directory / "pictures";
    return data;
}

}  // namespace sandbox
