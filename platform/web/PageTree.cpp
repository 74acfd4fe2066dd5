#include "platform/web/PageTree.h"

#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/web/TextRuns.h"

namespace platform::web {

// Gumbo's memory, held as a list of blocks so that a parse stopped half way is freed whole. Gumbo has
// no way to stop a parse, and a null from its allocator aborts the program, so a parse past a budget
// is left by a long jump back to parse(): between the two there are only gumbo's C frames and this
// allocator, nothing with a destructor.
//
// The depth watch: every node gumbo makes is a block of sizeof(GumboNode) and is linked to its parent
// before the parser asks for memory again, so at each allocation the nodes made since the last one
// take their depth from their parent's. A text of the same size can never pass for a linked node: its
// parent field would have to hold a node's address, and a text has no zero bytes. A list of that
// size may pass for a node one deeper than its second entry, which only errs on the deep side; the
// finished tree is measured exactly all the same.
class PageTree::Arena {
public:
    explicit Arena(const Limits& limits) : limits_(limits) {
        deadline_ = std::chrono::steady_clock::now() +
                    std::chrono::microseconds(static_cast<long long>(limits.parserSeconds * 1e6));
    }
    ~Arena() { releaseAll(); }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;

    // Gumbo's output, or null when a budget stopped it.
    GumboOutput* run(std::string_view text) {
        nodeBlocks_.reserve(text.size() / 32);  // about a node for every 30 bytes of a page
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &Arena::allocate;
        options.deallocator = &Arena::deallocate;
        options.userdata = this;
        options.max_errors = 0;  // each error keeps a copy of the open elements: quadratic in the depth
        if (setjmp(escape_) != 0) {
            releaseAll();
            return nullptr;
        }
        return gumbo_parse_with_options(&options, text.data(), text.size());
    }

    Refusal stoppedFor() const { return stoppedFor_; }
    const char* reason() const { return reason_; }

private:
    struct Header {
        Header* prev;
        Header* next;
        std::size_t size;
        int depth;
        int unused;
    };
    static_assert(sizeof(Header) % alignof(std::max_align_t) == 0);

    static Header* headerOf(const void* block) {
        return reinterpret_cast<Header*>(static_cast<char*>(const_cast<void*>(block)) - sizeof(Header));
    }

    static void* allocate(void* self, std::size_t size) { return static_cast<Arena*>(self)->take(size); }
    static void deallocate(void* self, void* block) { static_cast<Arena*>(self)->give(block); }

    [[noreturn]] void stop(Refusal why, const char* reason) {
        stoppedFor_ = why;
        reason_ = reason;
        std::longjmp(escape_, 1);
    }

    void* take(std::size_t size) {
        watchNewNodes();
        if (++allocations_ % 256 == 0 && std::chrono::steady_clock::now() > deadline_)
            stop(Refusal::TooLarge, "the page takes too long to read");
        if (held_ + size > limits_.parserBytes) stop(Refusal::TooLarge, "the page is too large to read");
        auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!header) stop(Refusal::TooLarge, "the page is too large to read");
        *header = Header{nullptr, first_, size, 0, 0};
        if (first_) first_->prev = header;
        first_ = header;
        held_ += size;
        void* block = header + 1;
        if (size == sizeof(GumboNode)) {
            // Lists and texts of the same size count too, hence the room.
            if (++nodes_ > 2 * limits_.pieces) stop(Refusal::TooLarge, "the page has too many elements");
            std::memset(block, 0, size);
            nodeBlocks_.insert(block);
            unplaced_.push_back(block);
        }
        return block;
    }

    void give(void* block) {
        if (!block) return;
        Header* header = headerOf(block);
        if (header->size == sizeof(GumboNode)) {
            nodeBlocks_.erase(block);
            unplaced_.erase(std::remove(unplaced_.begin(), unplaced_.end(), block), unplaced_.end());
        }
        held_ -= header->size;
        unlink(header);
        std::free(header);
    }

    void watchNewNodes() {
        std::size_t kept = 0;
        for (void* block : unplaced_) {
            const auto* node = static_cast<const GumboNode*>(block);
            if (!node->parent) {
                unplaced_[kept++] = block;  // not linked yet (the document node never is)
                continue;
            }
            if (!nodeBlocks_.count(node->parent)) continue;  // a text or a list of the same size
            int depth = headerOf(node->parent)->depth + 1;
            headerOf(block)->depth = depth;
            // A text sits one below its element, a list of that size may pass for one more.
            if (depth > limits_.depth + 2) stop(Refusal::TooDeep, "the page nests its elements too deeply");
        }
        unplaced_.resize(std::min<std::size_t>(kept, 64));
    }

    void unlink(Header* header) {
        if (header->prev) header->prev->next = header->next;
        else first_ = header->next;
        if (header->next) header->next->prev = header->prev;
    }

    void releaseAll() {
        while (first_) {
            Header* next = first_->next;
            std::free(first_);
            first_ = next;
        }
        held_ = 0;
        nodeBlocks_.clear();
        unplaced_.clear();
    }

    Limits limits_;
    std::chrono::steady_clock::time_point deadline_;
    std::jmp_buf escape_;
    Header* first_ = nullptr;
    std::size_t held_ = 0;
    std::size_t allocations_ = 0;
    std::size_t nodes_ = 0;
    std::unordered_set<const void*> nodeBlocks_;
    std::vector<void*> unplaced_;
    Refusal stoppedFor_ = Refusal::None;
    const char* reason_ = "";
};

PageTree::PageTree() = default;
PageTree::PageTree(PageTree&&) noexcept = default;
PageTree& PageTree::operator=(PageTree&&) noexcept = default;
PageTree::~PageTree() = default;  // the arena frees what gumbo made, without a walk of the tree

PageTree PageTree::parse(std::string_view text, const Limits& limits) {
    PageTree tree;
    tree.arena_ = std::make_unique<Arena>(limits);
    tree.output_ = tree.arena_->run(text);
    if (!tree.output_) {
        tree.refuse(tree.arena_->stoppedFor(), tree.arena_->reason());
        return tree;
    }
    tree.measure(limits);
    return tree;
}

const GumboNode* PageTree::document() const { return refused() || !output_ ? nullptr : output_->document; }

void PageTree::refuse(Refusal refusal, std::string why) {
    refusal_ = refusal;
    why_ = std::move(why);
    output_ = nullptr;
    arena_.reset();
}

namespace {

const GumboVector* childrenOf(const GumboNode* node) {
    switch (node->type) {
        case GUMBO_NODE_DOCUMENT: return &node->v.document.children;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: return &node->v.element.children;
        default: return nullptr;
    }
}

bool keepsTextWhole(const GumboNode* node) {
    if (node->type != GUMBO_NODE_ELEMENT) return false;
    GumboTag tag = node->v.element.tag;
    return tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_SCRIPT;
}

// How many objects the layout makes of a text: its pieces, and the comment the page is written
// with where a word was cut.
std::size_t textPieces(std::string_view text) {
    std::size_t pieces = 0;
    cutRuns(text, [&](std::string_view, bool, bool cut) { pieces += cut ? 2 : 1; });
    return pieces;
}

}  // namespace

// The tree as built: adoption of misnested elements can move a subtree after its nodes were watched.
void PageTree::measure(const Limits& limits) {
    struct Open {
        const GumboNode* node;
        int depth;
    };
    std::vector<Open> stack{{output_->document, 0}};
    while (!stack.empty()) {
        Open open = stack.back();
        stack.pop_back();
        const GumboNode* node = open.node;
        if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA) {
            bool whole = node->parent && keepsTextWhole(node->parent);
            pieces_ += whole ? 1 : textPieces(node->v.text.text);
        }
        const GumboVector* children = childrenOf(node);
        if (!children) continue;
        if (node->type != GUMBO_NODE_DOCUMENT) {
            ++pieces_;
            ++elements_;
        }
        depth_ = std::max(depth_, open.depth);
        for (unsigned i = 0; i < children->length; ++i)
            stack.push_back({static_cast<const GumboNode*>(children->data[i]), open.depth + 1});
    }
    if (depth_ > limits.depth) refuse(Refusal::TooDeep, "the page nests its elements too deeply");
    else if (pieces_ > limits.pieces) refuse(Refusal::TooLarge, "the page has too many elements");
}

}  // namespace platform::web
