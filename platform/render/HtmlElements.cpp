#include "platform/render/HtmlElements.h"

#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/render/HtmlContainer.h"
#include "platform/web/PictureElement.h"
#include "platform/web/StyleBounds.h"

namespace platform {
namespace {

template <class Base>
class Bounded : public Base {
public:
    explicit Bounded(const std::shared_ptr<litehtml::document>& doc)
        : Base(doc), container_(static_cast<HtmlContainer*>(doc->container())) {}

    // Sizes relative to the parent's ("2em", "300%") compound down the tree: each level is bounded.
    void init_font() override {
        Base::init_font();
        this->m_font_size = std::clamp(this->m_font_size, 1, static_cast<int>(web::kMaxFontSize));
    }

    int render(int x, int y, int max_width, bool second_pass = false) override {
        container_->checkLayout(x, y);
        return Base::render(x, y, std::min(max_width, static_cast<int>(web::kMaxBoxLength)), second_pass);
    }

    // Matching a selector walks the element's ancestors and siblings, as far as the selector's
    // combinators and pseudo-classes ask, through these: one step at a time under the budget.
    int select(const litehtml::css_selector& selector, bool applyPseudo) override {
        container_->checkBudget();
        const int result = Base::select(selector, applyPseudo);
        // The first try of a sheet's selector on the element being styled, found to apply: the
        // engine keeps a note of it.
        if (result != litehtml::select_no_match && !applyPseudo && container_->styling() == this)
            container_->countStyleMatch();
        return result;
    }
    int select(const litehtml::css_element_selector& selector, bool applyPseudo) override {
        container_->checkBudget();
        return Base::select(selector, applyPseudo);
    }
    // Tries each of the sheet's selectors on the element, then styles its children likewise.
    void apply_stylesheet(const litehtml::css& sheet) override {
        container_->checkBudget();
        litehtml::element* outer = container_->beginStyling(this);
        Base::apply_stylesheet(sheet);
        container_->beginStyling(outer);
    }
    // A rule's declarations are parsed again for each element it applies to.
    void add_style(const litehtml::tstring& style, const litehtml::tstring& baseurl) override {
        container_->checkBudget();
        Base::add_style(style, baseurl);
    }
    void parse_attributes() override {
        container_->checkBudget();
        Base::parse_attributes();
    }
    void parse_styles(bool isReparse) override {
        container_->checkBudget();
        if (isReparse && styleWritten_) restyle();
        styleWritten_ = false;
        Base::parse_styles(isReparse);
    }

    // The engine adds each text of the style attribute to what the element's style holds, which
    // keeps every property any earlier text named: a style written again is styled afresh instead.
    void set_attr(const char* name, const char* value) override {
        if (name && !strcasecmp(name, "style")) styleWritten_ = true;
        Base::set_attr(name, value);
    }

    // Every pass of a frame over the page comes through here for each element with its children.
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip, litehtml::draw_flag flag,
                       int zindex) override {
        HtmlContainer::visit(hdc, this->m_children.size() + 1);
        Base::draw_children(hdc, x, y, clip, flag, zindex);
    }

private:
    // What the element's style holds before its style attribute is read, made again: the rules of
    // the page's sheets that apply to it, in their order, then what its own attributes set (align,
    // bgcolor, width...), which a script's write of one of those also puts last; the attribute's
    // text is read after this, as at every styling.
    void restyle() {
        this->m_style.clear();
        for (const auto& used : this->m_used_styles)
            if (used->m_used) this->add_style(used->m_selector->m_style, used->m_selector->m_baseurl);
        // Without its children, whose styles are theirs.
        litehtml::elements_vector children;
        std::swap(children, this->m_children);
        Base::parse_attributes();
        std::swap(children, this->m_children);
    }

    HtmlContainer* container_;  // the document's, which outlives its elements
    bool styleWritten_ = false;
};

template <class Kind>
std::shared_ptr<litehtml::element> make(const std::shared_ptr<litehtml::document>& doc) {
    return std::make_shared<Bounded<Kind>>(doc);
}

}  // namespace

// The engine's own choice of kind by tag name, each bounded.
std::shared_ptr<litehtml::element> makeBoundedElement(const char* tag, const std::shared_ptr<litehtml::document>& doc) {
    using Maker = std::shared_ptr<litehtml::element> (*)(const std::shared_ptr<litehtml::document>&);
    struct Kind {
        const char* tag;
        Maker make;
    };
    static const Kind kinds[] = {
        {"img", make<web::PictureElement>},  {"br", make<litehtml::el_break>},    {"p", make<litehtml::el_para>},
        {"table", make<litehtml::el_table>}, {"td", make<litehtml::el_td>},       {"th", make<litehtml::el_td>},
        {"link", make<litehtml::el_link>},   {"title", make<litehtml::el_title>}, {"a", make<litehtml::el_anchor>},
        {"tr", make<litehtml::el_tr>},       {"base", make<litehtml::el_base>},   {"body", make<litehtml::el_body>},
        {"div", make<litehtml::el_div>},     {"font", make<litehtml::el_font>}};
    if (!tag || !std::strcmp(tag, "script") || !std::strcmp(tag, "style")) return nullptr;
    for (const auto& kind : kinds)
        if (!std::strcmp(tag, kind.tag)) return kind.make(doc);
    return make<litehtml::html_tag>(doc);
}

}  // namespace platform
