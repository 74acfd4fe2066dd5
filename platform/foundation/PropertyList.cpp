#include "platform/foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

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

// libplist builds nested containers into a tree and frees it by recursion (even when it gives up on
// a malformed file), so a file nested deep enough takes the stack. Deeper XML, or a binary list
// with more objects than any file of ours holds (and so could nest that deep), reads as corrupt
// before libplist sees it.
constexpr int kMaxNesting = PropertyList::kMaxNesting;
constexpr std::uint64_t kMaxBinaryObjects = 8192;

// libplist's XML reader, walked step by step as it walks the text, keeping only how deep its open
// containers go. What it skips (comments, processing instructions, the doctype, quoted attribute
// values, leaves' text and CDATA) is skipped here the same way, so a tag hidden in any of them
// counts no more than it does there; where it stops (an error, the root closed), this stops too.
// Anything it would reject later reads as corrupt there anyway, so counting too deep is harmless;
// only counting too shallow is not.
class XmlNesting {
public:
    explicit XmlNesting(std::string_view text) : s_(text) {}

    bool deeperThan(int limit) {
        int depth = 0;  // containers open
        // A root container written empty ("<dict/>") still takes what follows it, one level down.
        enum class Root { None, Open, Empty } root = Root::None;
        while (pos_ < s_.size()) {
            skipBlanks();
            if (pos_ >= s_.size()) break;
            if (s_[pos_] != '<' || ++pos_ >= s_.size()) return false;
            if (s_[pos_] == '?') {
                findText("?>", true);
                if (!skip("?>")) return false;
                continue;
            }
            if (s_[pos_] == '!') {
                if (!skipDeclaration()) return false;
                continue;
            }
            Tag tag;
            if (!readTag(tag)) return false;
            const std::string_view name = tag.name;
            if (name == "dict" || name == "array") {
                if (root == Root::None) root = tag.empty ? Root::Empty : Root::Open;
                if (!tag.empty && ++depth + (root == Root::Empty) > limit) return true;
            } else if (isLeaf(name)) {
                if (!tag.empty && !skipLeafText(tag)) return false;
                if (root == Root::None) return false;  // a leaf as the root is the whole list
            } else if (name == "/dict" || name == "/array") {
                // With nothing open this is an error there; closing the root ends the reading.
                if (depth == 0 || (--depth == 0 && root == Root::Open)) return false;
            } else if (name == "plist") {
                if (tag.empty) return false;
            } else if (name != "/plist") {
                return false;
            }
        }
        return false;
    }

private:
    struct Tag {
        std::string_view raw;   // as far as the first blank or bracket
        std::string_view name;  // as libplist compares it: a C string, and "<x/>" without its slash
        bool empty = false;
    };

    static bool isLeaf(std::string_view name) {
        for (std::string_view leaf : {"key", "string", "integer", "real", "true", "false", "data", "date"})
            if (name == leaf) return true;
        return false;
    }

    bool at(std::string_view word) const { return s_.substr(pos_, word.size()) == word; }
    std::size_t left() const { return s_.size() - pos_; }
    bool skip(std::string_view word) {
        if (!at(word)) return false;
        pos_ += word.size();
        return true;
    }

    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            ++pos_;
    }
    void findChar(char c) { pos_ = std::min(s_.find(c, pos_), s_.size()); }
    // Stops at the closing quote of a quoted value, or at the end.
    void skipQuoted() {
        ++pos_;
        findChar('"');
    }
    // To the first of `chars`; with `quotes`, one inside a double-quoted value does not count.
    void findNext(std::string_view chars, bool quotes) {
        while (pos_ < s_.size()) {
            if (quotes && s_[pos_] == '"') {
                skipQuoted();
                if (pos_ >= s_.size()) return;
            }
            if (chars.find(s_[pos_]) != std::string_view::npos) return;
            ++pos_;
        }
    }
    // To `text`; it is not looked for in the last text.size() bytes but found there by skip().
    void findText(std::string_view text, bool quotes) {
        while (left() > text.size()) {
            if (at(text)) return;
            if (quotes && s_[pos_] == '"') {
                skipQuoted();
                if (pos_ >= s_.size()) return;
            }
            ++pos_;
        }
    }

    // After "<!": a comment or the doctype; anything else is an error.
    bool skipDeclaration() {
        if (left() > 3 && skip("!--")) {
            findText("-->", false);
            return skip("-->");
        }
        if (left() > 8 && skip("!DOCTYPE")) {
            while (pos_ < s_.size()) {
                findNext(" \t\r\n[>", true);
                if (pos_ >= s_.size()) return false;
                if (s_[pos_] == '[') {
                    findText("]>", true);
                    return skip("]>");
                }
                if (s_[pos_] == '>') {
                    ++pos_;
                    return true;
                }
                skipBlanks();
            }
        }
        return false;
    }

    bool readTag(Tag& tag) {
        const std::size_t start = pos_;
        findNext(" \r\n\t<>", false);
        if (pos_ >= s_.size()) return false;
        tag.raw = s_.substr(start, pos_ - start);
        if (s_[pos_] != '>') findNext("<>", true);
        if (pos_ >= s_.size() || s_[pos_] != '>') return false;
        tag.name = tag.raw;
        if (s_[pos_ - 1] == '/') {
            tag.empty = true;
            tag.name = tag.name.substr(0, pos_ - start - 1);
        }
        tag.name = tag.name.substr(0, tag.name.find('\0'));
        ++pos_;
        return true;
    }

    // A leaf's text up to and past its closing tag: comments and CDATA inside are skipped, any
    // other tag there is an error.
    bool skipLeafText(const Tag& tag) {
        for (;;) {
            findChar('<');
            if (pos_ >= s_.size() || ++pos_ >= s_.size()) return false;
            if (s_[pos_] == '/') break;
            if (s_[pos_] != '!' || ++pos_ + 1 >= s_.size()) return false;
            if (skip("--")) {
                findText("-->", false);
                if (!skip("-->")) return false;
            } else if (skip("[")) {
                if (left() <= 8 || !skip("CDATA[")) return false;
                findText("]]>", false);
                if (!skip("]]>")) return false;
            } else {
                return false;
            }
        }
        ++pos_;
        // The closing name is compared as C strings are, over the opening tag's whole length.
        if (left() <= tag.raw.size()) return false;
        const std::size_t compared = std::min(tag.raw.size(), tag.name.size() + 1);
        for (std::size_t i = 0; i < compared; ++i)
            if (s_[pos_ + i] != (i < tag.name.size() ? tag.name[i] : '\0')) return false;
        pos_ += tag.raw.size();
        skipBlanks();
        if (pos_ >= s_.size() || s_[pos_] != '>') return false;
        ++pos_;
        return true;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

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
    return XmlNesting(bytes).deeperThan(kMaxNesting);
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

// The value in `bytes`, or none with the reason in `problem`.
std::optional<Json> parse(std::string_view bytes, std::string& problem) {
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        problem = "it is larger than a property list can be";
        return std::nullopt;
    }
    if (nestsTooDeep(bytes)) {
        problem = "it nests deeper than " + std::to_string(kMaxNesting) + " levels";
        return std::nullopt;
    }
    plist_t root = nullptr;
    if (!bytes.empty()) plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    PlistPtr owner(root);
    auto value = root ? fromNode(root) : std::nullopt;
    if (!value) problem = "it is not a property list (malformed or cut short)";
    return value;
}

}  // namespace

bool PropertyList::isPropertyList(const Json& value, int level) {
    return nestsAtMost(value, kMaxNesting - level, [](const Json& v) {
        if (v.is_null() || v.is_discarded()) return false;
        return !v.is_number_float() || std::isfinite(v.get<double>());
    });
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
    std::string problem;
    return parse(bytes, problem);
}

PropertyList::Contents PropertyList::read(const std::filesystem::path& path, std::uint64_t maxBytes) {
    Contents contents;
    std::error_code error;
    auto bytes = FileManager::readFile(path, error, maxBytes);
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) return contents;
    if (error == std::errc::file_too_large) {
        contents.problem = "it is larger than " + std::to_string(maxBytes) + " bytes";
    } else if (!bytes) {
        contents.problem = "it cannot be read as a file: " + error.message();
        contents.notRead = true;
    } else {
        contents.value = parse(*bytes, contents.problem);
    }
    return contents;
}

std::optional<Json> PropertyList::readFile(const std::filesystem::path& path) {
    return read(path, std::numeric_limits<std::uint64_t>::max()).value;
}

bool PropertyList::writeFile(const std::filesystem::path& path, const Json& value, unsigned mode) {
    auto xml = toXml(value);
    return xml && FileManager::writeAtomically(path, *xml, mode);
}

}  // namespace platform
