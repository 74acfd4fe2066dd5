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

#include <algorithm>
#include <cstring>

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
        return Base::select(selector, applyPseudo);
    }
    int select(const litehtml::css_element_selector& selector, bool applyPseudo) override {
        container_->checkBudget();
        return Base::select(selector, applyPseudo);
    }
    void apply_stylesheet(const litehtml::css& sheet) override {
        container_->checkBudget();
        Base::apply_stylesheet(sheet);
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
        Base::parse_styles(isReparse);
    }

private:
    HtmlContainer* container_;  // the document's, which outlives its elements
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
