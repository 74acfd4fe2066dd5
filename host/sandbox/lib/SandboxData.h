#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sandbox {

using Json = nlohmann::json;

// A data file that is missing, not JSON, or lacks a key; the message names the file and the key.
class SandboxDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A part of the kept state that cannot be read back; the message names what is wrong.
class SandboxStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SandboxSettings {
    std::int64_t versionCode = 0;
    std::string versionName;
    std::string versionDesc;
    std::string dailyImage;            // picture address; relative ones are served here
    std::string dailyLink;
    double allocationDelay = 5;        // seconds from a grab to the allocation
    double addOnDelay = 8;             // seconds from the arrival to the merchant's add-on order
    double smsCodeLifetime = 300;
    int smsCodeAttempts = 5;           // wrong tries before a code is spent
    double smsCodeInterval = 30;       // seconds between two codes to one phone, at least
    int smsCodesPerHour = 5;           // codes to one phone in an hour, at most
    std::size_t pageSize = 10;
    double hallRadius = 3000;          // metres: nearer orders are the hall's, farther the far list's
    int settleAfterDays = 7;           // a day's deposit is settled once it is this old
    double approvalDelay = 20;         // seconds from a profile form to its approval; 0 = never
};

struct CourierSeed {
    std::int64_t id = 0;
    std::string account;
    std::string password;
    Json name;                         // text, or null for a courier who has not filled the form
    int authentication = 0;
    Json profile = Json::object();     // the other fields of the user record, as given
};

struct Merchant {
    std::string id, name, address, phone;
    double latitude = 0, longitude = 0;
};

struct Customer {
    std::string id, phone, address;
    double latitude = 0, longitude = 0;
};

struct OrderSeed {
    std::int64_t id = 0;
    std::string merchant;
    std::vector<std::string> customers;
    double serverPrice = 0, basicsPrice = 0, bondPrice = 0;
    Json subsidies = Json::array();
    Json remarks;                      // text or null
    double paidMinutesAgo = 0;
    std::optional<std::string> addOnCustomer;
    double addOnPrice = 0;
    // Another courier who grabbed the order first: a grab ends with the order allocated to them.
    std::int64_t rival = 0;
    // Delivered orders of the history only.
    std::int64_t courier = 0;
    double finishedDaysAgo = 0;
};

struct GeneratorSettings {
    double interval = 0;               // seconds between new orders; 0 = none appear by themselves
    std::size_t maxOpen = 30;
    double priceMin = 6, priceMax = 15;
};

struct MessageSeed {
    Json id;
    std::string title, content;
    double daysAgo = 0;
};

struct HelpPage {
    Json id;
    std::string title, content;
};

struct VaultMonth {
    std::int64_t courier = 0;
    int monthsAgo = 0;
    double bondPrice = 0;
    bool settled = false;
    int settledOnDay = 5;              // day of the next month the settlement was made
};

// An item of the points shop; `nums` left in stock, `status` 0 while it cannot be exchanged.
struct EquipmentItem {
    std::int64_t id = 0;
    std::string title, pic;
    std::int64_t requiredScore = 0;
    std::string levelName;
    std::int64_t nums = 0;
    int status = 1;
};

// Everything the sandbox knows at start, read from the JSON files of one folder.
struct SandboxData {
    SandboxSettings settings;
    std::vector<CourierSeed> couriers;
    std::vector<Merchant> merchants;
    std::vector<Customer> customers;
    std::vector<OrderSeed> orders;
    std::vector<OrderSeed> history;
    GeneratorSettings generator;
    std::vector<MessageSeed> messages;
    std::vector<HelpPage> help;
    std::vector<VaultMonth> months;
    std::vector<EquipmentItem> equipment;
    std::filesystem::path pictures;    // folder of the pictures served by name

    // Throws SandboxDataError.
    static SandboxData load(const std::filesystem::path& directory);
    // resources/sandbox of the source tree.
    static std::filesystem::path defaultDirectory();
};

}  // namespace sandbox
