#pragma once
#include <gumbo.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform::web {

// A page as the HTML parser builds it, within bounds kept on what the parser builds rather than on
// the text: misnested markup, implied elements and comments make a tree that the text's brackets do
// not show. The parser's memory and element count are budgeted while it runs and it is stopped the
// moment it passes them or nests past the depth limit (its time grows with the depth of what is open);
// the finished tree is then measured exactly.
//
//   auto tree = PageTree::parse(text, PageTree::kPageLimits);
//   if (tree.refused()) return tree.why();
//   walk(tree.document());
class PageTree {
public:
    struct Limits {
        int depth;                // elements inside one another, <html> being 1
        std::size_t pieces;       // elements, and text as the layout cuts it (words, spaces, ideographs)
        std::size_t parserBytes;  // what the parser may hold at once
        double parserSeconds;     // a backstop for what the budgets above do not catch
    };
    enum class Refusal { None, TooDeep, TooLarge };

    static PageTree parse(std::string_view text, const Limits& limits);

    PageTree(PageTree&&) noexcept;
    PageTree& operator=(PageTree&&) noexcept;
    ~PageTree();

    bool refused() const { return refusal_ != Refusal::None; }
    Refusal refusal() const { return refusal_; }
    const std::string& why() const { return why_; }
    // The document node; null when refused.
    const GumboNode* document() const;
    int depth() const { return depth_; }
    // Its elements, <html> included.
    std::size_t elements() const { return elements_; }

private:
    class Arena;
    PageTree();
    void refuse(Refusal refusal, std::string why);
    void measure(const Limits& limits);

    std::unique_ptr<Arena> arena_;
    GumboOutput* output_ = nullptr;
    Refusal refusal_ = Refusal::None;
    std::string why_;
    int depth_ = 0;
    std::size_t pieces_ = 0;
    std::size_t elements_ = 0;
};

}  // namespace platform::web
