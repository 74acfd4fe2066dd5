/*
 * Keeps the app's preferences as one JSON object in memory and mirrors it to a property-list file.
 * The constructor loads the file once. A file that cannot be used makes the store start empty, and
 * the file is either moved aside or marked as kept, after which write never touches it. Every
 * setter goes through changed, which marks the store dirty and posts at most one pending write to
 * the run loop. synchronize and the destructor write whatever is still dirty. A failed write
 * leaves dirty set, so the next change tries again, and each cause is logged once while it
 * repeats.
 */
#include "platform/foundation/UserDefaults.h"

#include <cctype>

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

std::shared_ptr<UserDefaults> UserDefaults::standardUserDefaults() {
    auto& process = Process::current();
    return process.single<UserDefaults>([&] {
        // The += appends ".plist" to the last path component instead of adding a new component, so
        // an identifier of "app" gives "app.plist".
        auto file = process.libraryDirectory() / "Preferences" / BundleInfo::identifier;
        file += ".plist";
        return std::make_shared<UserDefaults>(file);
    });
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) { load(); }

std::filesystem::path UserDefaults::unreadableFile() const { return FileManager::asidePath(file_); }

void UserDefaults::load() {
    auto stored = PropertyList::read(file_, kMaxFileBytes);
    std::string problem = std::move(stored.problem);
    // When the read failed outright, keepFile_ makes write return false for the whole run, so no
    // write replaces a file whose contents are unknown.
    if (stored.notRead) {
        // Nothing is known of what it holds, the session perhaps: it stays where it is.
        keepFile_ = true;
        Log::line("the user defaults in " + file_.string() + " cannot be read (" + problem +
                  "): started empty; the file is left as it is and nothing is written over it in this run");
        return;
    }
    // A value that is not a dictionary, or that has too many keys, is set aside like a corrupt
    // file. When there is no value and the problem is empty, nothing is logged or moved and the
    // store simply starts empty.
    if (stored.value) {
        if (!stored.value->is_object()) {
            problem = "it is not a dictionary";
        } else if (stored.value->size() > kMaxKeys) {
            problem = "it holds more than " + std::to_string(kMaxKeys) + " keys";
        } else {
            values_ = std::move(*stored.value);
            return;
        }
    }
    if (!problem.empty()) setAside(problem);
}

void UserDefaults::setAside(const std::string& problem) {
    // The first change would replace the file whole: what it held goes aside first, for people.
    std::error_code error;
    std::string line = "the user defaults in " + file_.string() + " cannot be read (" + problem + "): started empty; ";
    // If the move fails, the file is kept as it is, because the first write would otherwise
    // replace it.
    if (!FileManager::moveAside(file_, error)) {
        keepFile_ = true;
        line += "the file could not be moved aside (" + error.message() + "), so nothing is written over it";
    } else {
        line += "the unreadable file is now " + unreadableFile().string();
    }
    Log::line(line);
}

// Pending changes are written here directly, since a write still posted to the run loop will find
// alive_ gone and do nothing.
UserDefaults::~UserDefaults() { synchronize(); }

const Json* UserDefaults::objectForKey(std::string_view key) const { return lookup(values_, key); }

bool UserDefaults::setObject(const Json& value, const std::string& key) {
    // A null value is routed to removal and reports success even when the key was absent.
    if (value.is_null()) {
        removeObjectForKey(key);
        return true;
    }
    // Checked where it will sit, under the file's root dictionary.
    if (!PropertyList::isPropertyList(value, 1)) return false;
    auto found = values_.find(key);
    if (found != values_.end()) {
        // An equal value is no change: the store is not marked dirty and nothing is written.
        if (*found == value) return true;
        *found = value;
    } else {
        // The cap counts only new keys, so replacing the value of an existing key is still allowed
        // at kMaxKeys.
        if (values_.size() >= kMaxKeys) return false;
        values_[key] = value;
    }
    changed();
    return true;
}

void UserDefaults::removeObjectForKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    changed();
}

void UserDefaults::changed() {
    dirty_ = true;
    if (writeScheduled_) return;
    // Without a Process there is no run loop to post to, so the change is written at once.
    if (!Process::exists()) {
        write();
        return;
    }
    writeScheduled_ = true;
    Process::current().runLoop().post([this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        // The flag is cleared before the write, so that a change made later posts a new write.
        writeScheduled_ = false;
        synchronize();
    });
}

void UserDefaults::setData(std::string_view bytes, const std::string& key) {
    setObject(Json::binary(Json::binary_t::container_type(bytes.begin(), bytes.end())), key);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    // As on the phone, a number reads as its text; other types have none.
    const Json* v = objectForKey(key);
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // A number becomes its text: 3 gives "3" and 2.5 gives "2.5".
    if (v->is_number()) return description(v);
    return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(std::string_view key) const { return integerValue(objectForKey(key)); }
double UserDefaults::doubleForKey(std::string_view key) const { return doubleValue(objectForKey(key)); }
float UserDefaults::floatForKey(std::string_view key) const { return floatValue(objectForKey(key)); }

bool UserDefaults::boolForKey(std::string_view key) const {
    // The phone's defaults take "YES"/"true"/"1" texts (any case) and numbers; other texts are NO.
    const Json* v = objectForKey(key);
    if (v && v->is_string()) {
        std::string s = v->get<std::string>();
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // integerValue handles numeric texts: " 12" reads as 12 and so is true, while "0" and "no"
        // are both false.
        return s == "yes" || s == "true" || integerValue(v) != 0;
    }
    // Values that are not texts go to boolValue: numbers are true when nonzero, booleans are taken
    // as they are, and anything else is false.
    return boolValue(v);
}

const Json* UserDefaults::arrayForKey(std::string_view key) const {
    const Json* v = objectForKey(key);
    return isArray(v) ? v : nullptr;
}

const Json* UserDefaults::dictionaryForKey(std::string_view key) const {
    const Json* v = objectForKey(key);
    return isObject(v) ? v : nullptr;
}

std::optional<std::string> UserDefaults::dataForKey(std::string_view key) const {
    const Json* v = objectForKey(key);
    if (!v || !v->is_binary()) return std::nullopt;
    const auto& bytes = v->get_binary();
    return std::string(bytes.begin(), bytes.end());
}

bool UserDefaults::write() {
    // Returning false leaves dirty_ set, so synchronize keeps returning false for a kept file.
    if (keepFile_) return false;
    auto xml = PropertyList::toXml(values_);
    if (!xml) {
        failedToWrite("no property list", "they are no property list");
    } else if (xml->size() > kMaxFileBytes) {
        // Written, it would read back as unreadable and be set aside, session and all.
        failedToWrite("too large", std::to_string(xml->size()) + " bytes, past the " + std::to_string(kMaxFileBytes) +
                                       " that are read back");
    } else if (std::error_code error; !FileManager::writeAtomically(file_, *xml, 0600, error)) {
        failedToWrite(error.message(), error.message());
    } else {
        dirty_ = false;
        failure_.clear();
    }
    // A failed write keeps dirty_ true, so the result is false and the next change or synchronize
    // tries again.
    return !dirty_;
}

void UserDefaults::failedToWrite(const std::string& cause, const std::string& detail) {
    // Every setter tries again while the cause lasts: one line for it, another when it changes.
    if (cause == failure_) return;
    // The cause, not the detail, decides what counts as a repeat. The size case passes "too
    // large", so a store that keeps growing logs once instead of at every new byte count.
    failure_ = cause;
    Log::line("the user defaults were not written to " + file_.string() + " (" + detail +
              "): the file keeps what it held, and the app goes on with what it holds in memory");
}

// When nothing is dirty, no write is tried and the result is true.
bool UserDefaults::synchronize() { return dirty_ ? write() : true; }

}  // namespace platform
