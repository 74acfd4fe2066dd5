/*
 * Builds paths under the app's Documents folder and keeps a property-list dictionary in
 * Documents/pf_config.plist. Each config change reads the whole file, edits the dictionary in
 * memory and rewrites it through writeDictionaryTolist. saveConfigDictionary merges into what is
 * stored, and setPropertyIntoConfigFile makes sure a file exists first so that its write takes
 * that merge path. The file also sizes the Documents tree, clears its top level and turns a time
 * into a relative label.
 */
#include "session/AppConfigManager.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "util/ICFileManager.h"

using platform::FileManager;
using platform::Json;

namespace {

std::string documents() { return FileManager::documentsDirectory().string(); }

// Documents / each part in turn; none as soon as one part is not a plain file name.
std::optional<std::string> underDocuments(std::initializer_list<std::string_view> parts) {
    // Parts are appended one by one from Documents, and the first refused part ends the walk with
    // none, so no partial path is ever returned.
    std::filesystem::path path = FileManager::documentsDirectory();
    for (auto part : parts) {
        auto child = FileManager::childPath(path, part);
        if (!child) return std::nullopt;
        path = *child;
    }
    return path.string();
}

std::string configPath() { return AppConfigManager::filePathForDocument(AppConfigManager::kConfigFileName); }

}  // namespace

std::string AppConfigManager::filePathForDocument(const std::optional<std::string>& name) {
    if (!name) return documents();
    return (FileManager::documentsDirectory() / *name).string();
}

std::optional<std::string> AppConfigManager::filePathdocListImage(std::string_view category, std::string_view imageName) {
    return underDocuments({"doc", category, imageName});
}

std::optional<std::string> AppConfigManager::filePathdocImage(std::string_view category, std::string_view imageName) {
    return filePathdocListImage(category, imageName);
}

std::string AppConfigManager::filePathRootData() { return filePathForDocument("root.file"); }

std::optional<std::string> AppConfigManager::filePathDoc(std::string_view part) {
    return underDocuments({"doc", part, "doc.file"});
}

std::optional<std::string> AppConfigManager::filePathDocComment(std::string_view part) {
    return underDocuments({"doc", part, "doc.comment.file"});
}

std::optional<std::string> AppConfigManager::filePathDocList(std::string_view first, std::string_view parentID) {
    // Unlike the other doc paths, the first part sits directly under Documents and not under
    // "doc".
    return underDocuments({first, parentID, "doclist.file"});
}

std::optional<std::string> AppConfigManager::filePathFeedbackMessageByUrl(std::string_view url) {
    return underDocuments({"feedback", ICFileManager::lastPathComponent(url)});
}

std::optional<Json> AppConfigManager::readConfigDictionary() {
    auto dictionary = platform::PropertyList::readFile(configPath());
    // A file that is missing or does not parse reads as none, and so does one that holds anything
    // but a dictionary.
    if (!dictionary || !dictionary->is_object()) return std::nullopt;
    return dictionary;
}

void AppConfigManager::saveConfigDictionary(const std::optional<Json>& dictionary) {
    if (!dictionary) return;
    // With no readable file yet, the given dictionary is written as it is, with no merge.
    if (!FileManager::readFile(configPath())) {
        writeDictionaryTolist(&*dictionary, configPath());
        return;
    }
    auto stored = readConfigDictionary();
    if (!stored) return;
    // Given entries replace stored ones with the same key, and stored keys absent from the
    // argument stay.
    for (auto it = dictionary->begin(); it != dictionary->end(); ++it) (*stored)[it.key()] = it.value();
    writeDictionaryTolist(&*stored, configPath());
}

bool AppConfigManager::writeDictionaryTolist(const Json* dictionary, const std::optional<std::string>& path) {
    if (!dictionary || !path) return false;
    auto xml = platform::PropertyList::toXml(*dictionary);
    if (!xml) return false;
    // Nothing written is not reported as written.
    return ICFileManager::checkAndcreateFolderForFilePath(path) && FileManager::writeAtomically(*path, *xml);
}

std::optional<Json> AppConfigManager::getPropertyFromConfigFile(const std::string& key) {
    auto stored = readConfigDictionary();
    if (!stored) return std::nullopt;
    const Json* value = platform::lookup(*stored, key);
    return value ? std::optional<Json>(*value) : std::nullopt;
}

void AppConfigManager::setPropertyIntoConfigFile(const std::string& key, const Json& value) {
    // An empty dictionary is written first so that saveConfigDictionary below finds a file and
    // merges instead of writing the dictionary as it is.
    if (!FileManager::fileExists(configPath())) {
        Json empty = Json::object();
        writeDictionaryTolist(&empty, configPath());
    }
    // If the stored file does not parse, only {key: value} is passed on, and saveConfigDictionary
    // then writes nothing.
    Json dictionary = readConfigDictionary().value_or(Json::object());
    dictionary[key] = value;
    saveConfigDictionary(dictionary);
}

void AppConfigManager::removePropertyFromConfigFile(const std::string& key) {
    auto stored = readConfigDictionary();
    // A missing key leaves the file untouched, with no rewrite.
    if (!stored || !stored->contains(key)) return;
    stored->erase(key);
    writeDictionaryTolist(&*stored, configPath());
}

void AppConfigManager::clearLocalCache(bool) {
    auto folder = FileManager::documentsDirectory();
    for (const auto& name : FileManager::contentsOfDirectory(folder)) {
        // Only top-level entries are checked, so a folder with any other name is removed whole,
        // with its contents.
        if (name == "resource" || platform::hasSuffix(name, ".plist") || platform::hasSuffix(name, ".db")) continue;
        FileManager::removeItem(folder / name);
    }
}

std::uint64_t AppConfigManager::countByteWithFilePath(const std::optional<std::string>& path) {
    // `path` only gates the count, because the walk below starts at Documents. A missing path
    // returns 2^64 - 1.
    if (!path || !FileManager::fileExists(*path)) return ~std::uint64_t{0};
    std::uint64_t total = 0;
    std::error_code ec;
    namespace fs = std::filesystem;
    // An error while opening or advancing the walk ends it, and the bytes counted so far are
    // returned.
    for (fs::recursive_directory_iterator it(FileManager::documentsDirectory(), ec), end; !ec && it != end;
         it.increment(ec)) {
        struct stat st {};
        // lstat sizes symbolic links themselves rather than their targets, and folder entries add
        // their own sizes too.
        if (::lstat(it->path().c_str(), &st) == 0) total += static_cast<std::uint64_t>(st.st_size);
    }
    return total;
}

std::string AppConfigManager::formatTimeStringByDate(std::optional<double> date) {
    if (!date) return "超时";
    // The difference is truncated toward zero, so a date in the future gives a negative count and
    // "刚刚". The bounds are inclusive: 3600 s gives "60分钟前", 3601 s gives "1小时前" and 90000 s gives
    // "1天前".
    auto seconds = static_cast<long long>(std::trunc(platform::now() - *date));
    if (seconds <= 60) return "刚刚";
    if (seconds <= 3600) return platform::format("%d分钟前", seconds / 60);
    if (seconds <= 86400) return platform::format("%d小时前", seconds / 3600);
    return platform::format("%d天前", seconds / 86400);
}

std::string AppConfigManager::formatTimeStringByString(std::string_view text) {
    auto date = platform::DateFormatter::parse(text, "yyyy-MM-dd HH:mm:ss");
    return date ? formatTimeStringByDate(*date) : "超时";
}
