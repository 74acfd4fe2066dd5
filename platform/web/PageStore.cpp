/*
 * Keeps the running count of what scripts add to a page against one budget: attributes keyed by
 * element and name, the text nodes scripts made keyed by address, and the title. A new write first
 * takes back the share of what it replaces. The engine's own growth is found through the
 * document's container when an attribute is first checked. Replacing text takes three calls:
 * madeBelow finds the script-made nodes that would go, mayReplace judges the new text before it is
 * cut, and replaced settles the counts afterwards.
 */
#include "platform/web/PageStore.h"

#include "platform/web/PageMarkup.h"

namespace platform::web {
namespace {

std::size_t textBytes(litehtml::element& node) {
    litehtml::tstring text;
    node.get_text(text);
    // A node counts its characters plus kNodeBytes, so a node of 10 characters counts 10 +
    // kNodeBytes.
    return text.size() + PageStore::kNodeBytes;
}

}  // namespace

// The elements scripts set attributes on are theirs for the page's life (each has its script
// object), so an element's address names it for as long as the store counts.
std::size_t PageStore::attributeHeld(const litehtml::element& element, const std::string& name) const {
    auto found = attributes_.find({&element, name});
    return found == attributes_.end() ? 0 : found->second;
}

void PageStore::noteEngineOf(const litehtml::element& element) const {
    if (engine_) return;
    if (auto document = element.get_document()) engine_ = dynamic_cast<const EngineKeeping*>(document->container());
}

bool PageStore::mayStoreAttribute(const litehtml::element& element, const std::string& name,
                                  std::size_t valueBytes) const {
    noteEngineOf(element);
    return fits(attributeHeld(element, name), kAttributeBytes + name.size() + valueBytes);
}

bool PageStore::storeAttribute(const litehtml::element& element, const std::string& name, std::size_t valueBytes) {
    if (!mayStoreAttribute(element, name, valueBytes)) return false;
    const std::size_t bytes = kAttributeBytes + name.size() + valueBytes;
    // The old value's share comes off first. Setting a 20-byte value where a 30-byte one was held
    // frees 10, and writing the same value again adds nothing.
    bytes_ = bytes_ - attributeHeld(element, name) + bytes;
    attributes_[{&element, name}] = bytes;
    return true;
}

bool PageStore::storeTitle(std::size_t bytes) {
    if (!fits(title_, bytes)) return false;
    bytes_ = bytes_ - title_ + bytes;
    title_ = bytes;
    return true;
}

std::vector<const litehtml::element*> PageStore::madeBelow(const litehtml::element& element, const Held& held) const {
    std::vector<const litehtml::element*> made;
    if (nodes_.empty()) return made;
    std::vector<const litehtml::element*> open;
    for (const auto& child : childrenOf(element)) open.push_back(child.get());
    while (!open.empty()) {
        const litehtml::element* node = open.back();
        open.pop_back();
        // A script-made node is collected and not descended into. An element that a script holds
        // keeps its whole subtree, so the walk stops there.
        if (nodes_.count(node)) made.push_back(node);
        else if (!held(*node))
            for (const auto& child : childrenOf(*node)) open.push_back(child.get());
    }
    return made;
}

bool PageStore::mayReplace(const std::vector<const litehtml::element*>& leaving, std::string_view text,
                           std::size_t maxNodes) const {
    std::size_t freed = 0;
    for (const auto* node : leaving) freed += nodes_.at(node);
    // The text alone first, so that one past the budget is not even read through.
    if (!fits(freed, text.size())) return false;
    const std::size_t pieces = pieceCount(text);
    // Counts the nodes left after the leaving ones go and the new pieces come, before the full
    // cost is weighed.
    if (nodes_.size() - leaving.size() + pieces > maxNodes) return false;
    return fits(freed, text.size() + pieces * kNodeBytes);
}

void PageStore::replaced(const std::vector<const litehtml::element*>& leaving, litehtml::element& element) {
    for (const auto* node : leaving) {
        auto found = nodes_.find(node);
        bytes_ -= found->second;
        nodes_.erase(found);
    }
    for (const auto& child : childrenOf(element)) {
        const std::size_t bytes = textBytes(*child);
        nodes_[child.get()] = bytes;
        bytes_ += bytes;
    }
}

}  // namespace platform::web
