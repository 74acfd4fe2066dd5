#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// The app's key-value preference store. Values are property-list values held as JSON (text,
// boolean, integer, real, array, dictionary, data as JSON binary). Reads see a change at once; the
// file (an XML property list at <home>/Library/Preferences/<BundleInfo::identifier>.plist, written
// atomically with mode 0600) takes the changes once at the end of the run-loop turn that made
// them, so a burst of changes costs one write; synchronize() writes at once, and what is still
// waiting when the store goes is written then. A change that stores what is already there is no
// change. A file that was read and cannot be used (corrupt, truncated, not a dictionary, or past
// the caps below) is moved aside to <file>.unreadable (FileManager::moveAside, which keeps a few
// before it) and the store starts empty; the log says so. Should it not move, or should the file
// not open at all (no descriptor left, no permission), it is left as it is, the store starts
// empty, and nothing is written over the file in this run. A write that fails (a full disk, a
// file-size limit, a read-only folder) leaves the file as it was; the store goes on with what it
// holds in memory, tries again at the next change or synchronize(), and the log says so once
// for each cause in a row.
class UserDefaults {
public:
    // What a file may hold to be read: every change writes it whole, so a file past these would
    // make each write slow, and no store of ours comes near them. The store itself keeps within
    // them: a new key past kMaxKeys is refused, and a write past kMaxFileBytes is not made.
    static constexpr std::uint64_t kMaxFileBytes = 1 << 20;
    static constexpr std::size_t kMaxKeys = 1024;

    // The current Process's defaults, over its sandbox folder.
    static std::shared_ptr<UserDefaults> standardUserDefaults();

    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // nullptr when the key is absent.
    const Json* objectForKey(std::string_view key) const;
    // Stores `value` under `key`. A JSON null removes the key (the phone's nil). Returns false and
    // changes nothing when `value` is not a property list (PropertyList::isPropertyList) or when
    // the key is new and the store already holds kMaxKeys.
    bool setObject(const Json& value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Typed reads follow the phone: a text is converted (integerForKey of "12" is 12), an absent
    // key or another type gives 0 / false / nullopt / nullptr.
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    float floatForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    const Json* arrayForKey(std::string_view key) const;
    const Json* dictionaryForKey(std::string_view key) const;
    std::optional<std::string> dataForKey(std::string_view key) const;

    void setString(const std::string& value, const std::string& key) { setObject(Json(value), key); }
    void setBool(bool value, const std::string& key) { setObject(Json(value), key); }
    void setInteger(std::int64_t value, const std::string& key) { setObject(Json(value), key); }
    void setDouble(double value, const std::string& key) { setObject(Json(value), key); }
    void setFloat(float value, const std::string& key) { setObject(Json(static_cast<double>(value)), key); }
    void setData(std::string_view bytes, const std::string& key);

    // Writes what is waiting now (a change of this turn, or an earlier write that failed); true
    // when the file matches memory.
    bool synchronize();

    // Every key and value, as one JSON object.
    const Json& dictionaryRepresentation() const { return values_; }
    const std::filesystem::path& file() const { return file_; }
    // Where a file that could not be read is moved.
    std::filesystem::path unreadableFile() const;

private:
    void load();
    void setAside(const std::string& problem);
    bool write();
    void changed();
    void failedToWrite(const std::string& cause, const std::string& detail);
    std::filesystem::path file_;
    // A file that could not be read, nor moved aside: kept as it is, never written over.
    bool keepFile_ = false;
    // Why the last write failed, already in the log; empty after a write that landed.
    std::string failure_;
    Json values_ = Json::object();
    bool dirty_ = false;
    bool writeScheduled_ = false;
    // The scheduled write holds this weakly: a store that went first is not reached.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
