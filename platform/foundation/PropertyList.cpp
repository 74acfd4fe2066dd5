#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"

namespace platform {

namespace {

struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Seconds between 1970 and the property lists' epoch (2001-01-01 UTC).
constexpr double kEpochOffset = 978307200.0;

// libplist reads nested containers recursively, so a file nested deep enough takes the stack. No
// file of ours nests beyond a few levels: deeper XML, or a binary list with more objects than any
// file of ours holds (and so could nest that deep), reads as corrupt, before libplist sees it.
constexpr int kMaxNesting = 512;
constexpr std::uint64_t kMaxBinaryObjects = 8192;

bool nestsTooDeep(std::string_view bytes) {
    if (bytes.starts_with("bplist00")) {
        // The trailer's last 32 bytes: sizes, then the object count, the top object and the
        // offset table's place, each 8 bytes big-endian.
        if (bytes.size() < 8 + 32) return false;
        std::uint64_t objects = 0;
        for (std::size_t i = bytes.size() - 24; i < bytes.size() - 16; ++i)
            objects = (objects << 8) | static_cast<unsigned char>(bytes[i]);
        return objects > kMaxBinaryObjects;
    }
    int depth = 0;
    for (std::size_t i = bytes.find('<'); i != std::string_view::npos; i = bytes.find('<', i + 1)) {
        const bool closing = i + 1 < bytes.size() && bytes[i + 1] == '/';
        std::string_view name = bytes.substr(i + (closing ? 2 : 1), 5);
        const bool container = name.starts_with("array") || name.starts_with("dict");
        if (!container) continue;
        if (closing) {
            --depth;
            continue;
        }
        const std::size_t end = bytes.find('>', i);
        if (end != std::string_view::npos && bytes[end - 1] == '/') continue;  // <array/> holds nothing
        if (++depth > kMaxNesting) return true;
    }
    return false;
}

plist_t toNode(const Json& v) {
    switch (v.type()) {
        case Json::value_t::object: {
            PlistPtr dict(plist_new_dict());
            for (auto it = v.begin(); it != v.end(); ++it) {
                plist_t child = toNode(it.value());
                if (!child) return nullptr;
                plist_dict_set_item(dict.get(), validUtf8(it.key()).c_str(), child);
            }
            return dict.release();
        }
        case Json::value_t::array: {
            PlistPtr array(plist_new_array());
            for (const auto& item : v) {
                plist_t child = toNode(item);
                if (!child) return nullptr;
                plist_array_append_item(array.get(), child);
            }
            return array.release();
        }
        // XML holds only well-formed text; a malformed byte is written as U+FFFD.
        case Json::value_t::string: return plist_new_string(validUtf8(v.get_ref<const std::string&>()).c_str());
        case Json::value_t::boolean: return plist_new_bool(v.get<bool>() ? 1 : 0);
        // libplist keeps integers as 64-bit patterns; a negative one is written back signed.
        case Json::value_t::number_integer: return plist_new_uint(static_cast<std::uint64_t>(v.get<std::int64_t>()));
        case Json::value_t::number_unsigned: return plist_new_uint(v.get<std::uint64_t>());
        case Json::value_t::number_float: return plist_new_real(v.get<double>());
        case Json::value_t::binary: {
            const auto& bytes = v.get_binary();
            return plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
        default: return nullptr;  // null and discarded values have no property-list form
    }
}

std::optional<Json> fromNode(plist_t node, int depth = 0) {
    if (!node || depth > kMaxNesting) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_DICT: {
            Json out = Json::object();
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(node, &iter);
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, iter, &key, &value);
                if (!value) {
                    free(key);
                    break;
                }
                auto child = fromNode(value, depth + 1);
                if (!child || !key) {
                    free(key);
                    free(iter);
                    return std::nullopt;
                }
                out[validUtf8(key)] = std::move(*child);
                free(key);
            }
            free(iter);
            return out;
        }
        case PLIST_ARRAY: {
            Json out = Json::array();
            uint32_t n = plist_array_get_size(node);
            for (uint32_t i = 0; i < n; ++i) {
                auto child = fromNode(plist_array_get_item(node, i), depth + 1);
                if (!child) return std::nullopt;
                out.push_back(std::move(*child));
            }
            return out;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* s = plist_get_string_ptr(node, &length);
            // Text read back must dump as JSON without throwing, whoever wrote the file.
            return Json(validUtf8(std::string_view(s ? s : "", s ? length : 0)));
        }
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Json(b != 0);
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // The node does not say whether it was written signed; a value past INT64_MAX was
            // a negative integer in every file this app writes.
            return Json(static_cast<std::int64_t>(u));
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Json(d);
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* p = plist_get_data_ptr(node, &length);
            Json::binary_t bytes(std::vector<std::uint8_t>(p, p + (p ? length : 0)));
            return Json::binary(std::move(bytes));
        }
        case PLIST_DATE: {
            int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return Json(kEpochOffset + sec + usec / 1e6);
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            return Json(u);
        }
        default: return std::nullopt;
    }
}

}  // namespace

bool PropertyList::isPropertyList(const Json& v) {
    switch (v.type()) {
        case Json::value_t::object:
        case Json::value_t::array:
            for (const auto& item : v)
                if (!isPropertyList(item)) return false;
            return true;
        case Json::value_t::null:
        case Json::value_t::discarded: return false;
        case Json::value_t::number_float: return std::isfinite(v.get<double>());
        default: return true;
    }
}

std::optional<std::string> PropertyList::toXml(const Json& value) {
    if (!isPropertyList(value)) return std::nullopt;
    PlistPtr root(toNode(value));
    if (!root) return std::nullopt;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(static_cast<plist_t>(root.get()), &xml, &length);
    if (!xml) return std::nullopt;
    std::string out(xml, length);
    plist_to_xml_free(xml);
    return out;
}

std::optional<Json> PropertyList::fromData(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max() || nestsTooDeep(bytes))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    if (!root) return std::nullopt;
    return fromNode(root);
}

std::optional<Json> PropertyList::readFile(const std::filesystem::path& path) {
    auto bytes = FileManager::readFile(path);
    if (!bytes) return std::nullopt;
    return fromData(*bytes);
}

bool PropertyList::writeFile(const std::filesystem::path& path, const Json& value, unsigned mode) {
    auto xml = toXml(value);
    return xml && FileManager::writeAtomically(path, *xml, mode);
}

}  // namespace platform
