#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// Paths in the app's Documents folder, above all the picture cache
// (Documents/doc/<category>/<file name>), and the small "pf_config.plist" property list.
//
// Names that come from outside (a picture's file name taken from its URL) are refused when they
// are empty, "." or "..", or hold a path separator: a refused name gives no path, so nothing is
// read or written outside the folder.
class AppConfigManager {
public:
    static constexpr const char* kConfigFileName = "pf_config.plist";

    // Documents / name; Documents itself for none.
    static std::string filePathForDocument(const std::optional<std::string>& name);
    // Documents/doc/<category>/<imageName>.
    static std::optional<std::string> filePathdocListImage(std::string_view category, std::string_view imageName);
    static std::optional<std::string> filePathdocImage(std::string_view category, std::string_view imageName);
    static std::string filePathRootData();
    static std::optional<std::string> filePathDoc(std::string_view part);
    static std::optional<std::string> filePathDocComment(std::string_view part);
    static std::optional<std::string> filePathDocList(std::string_view first, std::string_view parentID);
    // Documents/feedback/<last path component of the URL>.
    static std::optional<std::string> filePathFeedbackMessageByUrl(std::string_view url);

    // ---- the configuration property list
    static std::optional<platform::Json> readConfigDictionary();
    // Merges the entries into the stored dictionary; a stored file that does not parse is left alone.
    static void saveConfigDictionary(const std::optional<platform::Json>& dictionary);
    static bool writeDictionaryTolist(const platform::Json* dictionary, const std::optional<std::string>& path);
    static std::optional<platform::Json> getPropertyFromConfigFile(const std::string& key);
    static void setPropertyIntoConfigFile(const std::string& key, const platform::Json& value);
    static void removePropertyFromConfigFile(const std::string& key);

    // Removes what lies at the top of Documents except "resource", "*.plist" and "*.db".
    static void clearLocalCache(bool flag);
    // Bytes under Documents (files and folders); all bits set when `path` is missing or absent.
    static std::uint64_t countByteWithFilePath(const std::optional<std::string>& path);

    // "刚刚", "%d分钟前", "%d小时前", "%d天前" by the seconds since `date`; "超时" for none.
    static std::string formatTimeStringByDate(std::optional<double> date);
    static std::string formatTimeStringByString(std::string_view text);
};
