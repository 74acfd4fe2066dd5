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

// What the layout engine keeps of a page beyond its elements' attributes and text, for the page's
// life, growing as scripts change the page: a font for each face, size and decoration the page's
// styles come to ask for, the address of each picture they come to name. The page's container
// counts it from when the page was read.
class EngineKeeping {
public:
    virtual std::size_t keptSinceRead() const = 0;

protected:
    ~EngineKeeping() = default;
};

// What a page's scripts keep in the page, counted against one budget for the page's life: the
// attribute values they set, the text they write and the nodes that hold it, the title. A write
// counts what it adds over what it replaces of theirs, so that writing the same thing again costs
// nothing more; what the page came with is not theirs and is not counted, nor freed by them. What
// the engine keeps of their changes beyond that (EngineKeeping) counts against the same budget
// once it is kept: the write that fills the budget may take it past by that write's share.
class PageStore {
public:
    // A node of text as the engine holds it, beyond its characters.
    static constexpr std::size_t kNodeBytes = sizeof(litehtml::el_text) + 64;
    // An attribute as the engine holds it, beyond its name and value.
    static constexpr std::size_t kAttributeBytes = 96;

    explicit PageStore(std::size_t budget) : budget_(budget) {}

    void setBudget(std::size_t budget) { budget_ = budget; }
    std::size_t bytes() const { return bytes_ + engineKept(); }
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
    bool fits(std::size_t freed, std::size_t added) const { return bytes() - freed + added <= budget_; }
    // The engine of `element`'s page, once an attribute is written: only a style can make it keep more.
    void noteEngineOf(const litehtml::element& element) const;
    std::size_t engineKept() const { return engine_ ? engine_->keptSinceRead() : 0; }

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::map<std::pair<const litehtml::element*, std::string>, std::size_t> attributes_;
    std::unordered_map<const litehtml::element*, std::size_t> nodes_;
    std::size_t title_ = 0;
    mutable const EngineKeeping* engine_ = nullptr;  // the page's, which outlives its scripts
};

}  // namespace platform::web
