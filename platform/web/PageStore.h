#pragma once
#include <litehtml.h>
#include <litehtml/el_text.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::web {

// What a page's scripts keep in the page, counted against one budget for the page's life: the
// attribute values they set, the text they write and the nodes that hold it, the title. A write
// counts what it adds over what it replaces of theirs, so that writing the same thing again costs
// nothing more; what the page came with is not theirs and is not counted, nor freed by them.
class PageStore {
public:
    // A node of text as the engine holds it, beyond its characters.
    static constexpr std::size_t kNodeBytes = sizeof(litehtml::el_text) + 64;
    // An attribute as the engine holds it, beyond its name and value.
    static constexpr std::size_t kAttributeBytes = 96;

    explicit PageStore(std::size_t budget) : budget_(budget) {}

    void setBudget(std::size_t budget) { budget_ = budget; }
    std::size_t bytes() const { return bytes_; }
    // Text nodes that scripts made and that are still held.
    std::size_t textNodes() const { return nodes_.size(); }

    // Whether a script may set `name` on `element` to a value of `valueBytes`; counted when it may.
    bool mayStoreAttribute(const litehtml::element& element, const std::string& name, std::size_t valueBytes) const;
    bool storeAttribute(const litehtml::element& element, const std::string& name, std::size_t valueBytes);
    // Whether a script may set the title to one of `bytes`; counted when it may.
    bool storeTitle(std::size_t bytes);

    // The text nodes scripts made that go when `element`'s children do: those not inside an element
    // that `held` keeps (a script holds it, so it stays with what it holds).
    using Held = std::function<bool(const litehtml::element&)>;
    std::vector<const litehtml::element*> madeBelow(const litehtml::element& element, const Held& held) const;
    // Whether `element`'s children may become the nodes of `text` (textPieces), `leaving` going,
    // with scripts holding `maxNodes` text nodes at most. Decided before the text is cut: a text of
    // millions of short words would take gigabytes, and seconds inside one call, to cut into nodes
    // that are then refused.
    bool mayReplace(const std::vector<const litehtml::element*>& leaving, std::string_view text,
                    std::size_t maxNodes) const;
    // After the change: `leaving` has gone and `element`'s children are the nodes made for it.
    void replaced(const std::vector<const litehtml::element*>& leaving, litehtml::element& element);

private:
    std::size_t attributeHeld(const litehtml::element& element, const std::string& name) const;
    bool fits(std::size_t freed, std::size_t added) const { return bytes_ - freed + added <= budget_; }

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::map<std::pair<const litehtml::element*, std::string>, std::size_t> attributes_;
    std::unordered_map<const litehtml::element*, std::size_t> nodes_;
    std::size_t title_ = 0;
};

}  // namespace platform::web
