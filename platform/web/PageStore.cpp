#include "platform/web/PageStore.h"

namespace platform::web {
namespace {

std::size_t textBytes(litehtml::element& node) {
    litehtml::tstring text;
    node.get_text(text);
    return text.size() + PageStore::kNodeBytes;
}

}  // namespace

// The elements scripts set attributes on are theirs for the page's life (each has its script
// object), so an element's address names it for as long as the store counts.
bool PageStore::storeAttribute(const litehtml::element& element, const std::string& name, std::size_t valueBytes) {
    const std::size_t bytes = kAttributeBytes + name.size() + valueBytes;
    auto found = attributes_.find({&element, name});
    const std::size_t before = found == attributes_.end() ? 0 : found->second;
    if (!fits(before, bytes)) return false;
    bytes_ = bytes_ - before + bytes;
    if (found == attributes_.end()) attributes_.emplace(std::make_pair(&element, name), bytes);
    else found->second = bytes;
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
        if (nodes_.count(node)) made.push_back(node);
        else if (!held(*node))
            for (const auto& child : childrenOf(*node)) open.push_back(child.get());
    }
    return made;
}

bool PageStore::mayReplace(const std::vector<const litehtml::element*>& leaving, const std::vector<TextPiece>& pieces,
                           std::size_t maxNodes) const {
    if (nodes_.size() - leaving.size() + pieces.size() > maxNodes) return false;
    std::size_t freed = 0, added = 0;
    for (const auto* node : leaving) freed += nodes_.at(node);
    for (const auto& piece : pieces) added += piece.text.size() + kNodeBytes;
    return fits(freed, added);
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
