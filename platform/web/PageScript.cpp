#include "platform/web/PageScript.h"

#include <duktape.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/web/PictureElement.h"

namespace platform::web {
namespace {

using ElementPtr = std::shared_ptr<litehtml::element>;

constexpr const char* kPage = DUK_HIDDEN_SYMBOL("page");
constexpr const char* kElements = DUK_HIDDEN_SYMBOL("elements");
constexpr const char* kElementProto = DUK_HIDDEN_SYMBOL("elementProto");
constexpr const char* kStyleProto = DUK_HIDDEN_SYMBOL("styleProto");
constexpr const char* kScriptProto = DUK_HIDDEN_SYMBOL("scriptProto");
constexpr const char* kIndex = DUK_HIDDEN_SYMBOL("index");

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// An argument as text, without running script code that could throw past this native's frames.
std::string textArg(duk_context* ctx, duk_idx_t index) {
    if (duk_is_undefined(ctx, index)) return "undefined";
    const char* s = duk_safe_to_string(ctx, index);
    return s ? s : "";
}

// A size as the DOM sets it: a whole number of pixels, never negative.
long long pixelsArg(duk_context* ctx, duk_idx_t index) {
    double v = duk_is_number(ctx, index) ? duk_get_number(ctx, index) : std::strtod(textArg(ctx, index).c_str(), nullptr);
    if (!std::isfinite(v) || v < 0) return 0;
    return static_cast<long long>(std::min(v, 1e7));
}

// The declarations of a style attribute, in order.
std::vector<std::pair<std::string, std::string>> declarations(const char* style) {
    std::vector<std::pair<std::string, std::string>> out;
    std::string text = style ? style : "";
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        std::string item = text.substr(start, end - start);
        if (auto colon = item.find(':'); colon != std::string::npos)
            out.emplace_back(lower(trim(item.substr(0, colon))), trim(item.substr(colon + 1)));
        start = end + 1;
    }
    return out;
}

const char* rawAttribute(const litehtml::element& element, const char* name) {
    if (auto picture = dynamic_cast<const PictureElement*>(&element)) return picture->rawAttribute(name);
    return element.get_attr(name, nullptr);
}

PageScript& pageOf(duk_context* ctx) {
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kPage);
    auto* page = static_cast<PageScript*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return *page;
}

}  // namespace

// The functions the scripts call. Each returns an error code rather than throwing, so that the
// engine never unwinds through C++ frames.
struct PageScript::Natives {
    static ElementPtr thisElement(duk_context* ctx) {
        duk_push_this(ctx);
        int index = -1;
        if (duk_is_object(ctx, -1) && duk_get_prop_string(ctx, -1, kIndex)) index = duk_get_int(ctx, -1);
        duk_pop_2(ctx);
        return index < 0 ? nullptr : pageOf(ctx).elementAt(index);
    }

    static duk_ret_t alert(duk_context* ctx) {
        std::string text = duk_get_top(ctx) > 0 ? textArg(ctx, 0) : "undefined";
        auto& page = pageOf(ctx);
        try {
            if (page.hooks_.alert) page.hooks_.alert(text);
        } catch (...) {
            std::fprintf(stderr, "web view: the alert handler threw\n");
        }
        return 0;
    }

    static duk_ret_t getElementsByName(duk_context* ctx) {
        std::string name = textArg(ctx, 0);
        auto& page = pageOf(ctx);
        page.pushList(page.elementsWhere([&](litehtml::element& e) {
            const char* value = e.get_attr("name", nullptr);
            return value && name == value;
        }));
        return 1;
    }

    static duk_ret_t getElementsByTagName(duk_context* ctx) {
        std::string tag = lower(textArg(ctx, 0));
        auto& page = pageOf(ctx);
        page.pushList(page.elementsWhere([&](litehtml::element& e) { return tag == "*" || tag == e.get_tagName(); }));
        return 1;
    }

    static duk_ret_t images(duk_context* ctx) {
        auto& page = pageOf(ctx);
        page.pushList(page.elementsWhere([](litehtml::element& e) { return dynamic_cast<PictureElement*>(&e) != nullptr; }));
        return 1;
    }

    static duk_ret_t head(duk_context* ctx) {
        auto& page = pageOf(ctx);
        auto heads = page.elementsWhere([](litehtml::element& e) { return std::string_view(e.get_tagName()) == "head"; });
        if (heads.empty()) duk_push_null(ctx);
        else page.pushElement(heads.front());
        return 1;
    }

    // Only script elements can be made: they are the one kind the app's scripts add.
    static duk_ret_t createElement(duk_context* ctx) {
        if (lower(textArg(ctx, 0)) != "script") return DUK_RET_TYPE_ERROR;
        duk_push_object(ctx);
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, kScriptProto);
        duk_set_prototype(ctx, -3);
        duk_pop(ctx);
        duk_push_string(ctx, "");
        duk_put_prop_string(ctx, -2, "text");
        duk_push_string(ctx, "SCRIPT");
        duk_put_prop_string(ctx, -2, "tagName");
        return 1;
    }

    // Appending a script element runs it; nothing else can be added to the page.
    static duk_ret_t appendChild(duk_context* ctx) {
        bool isScript = false;
        if (duk_is_object(ctx, 0)) {
            duk_push_global_stash(ctx);
            duk_get_prop_string(ctx, -1, kScriptProto);
            duk_get_prototype(ctx, 0);
            isScript = duk_strict_equals(ctx, -1, -2);
            duk_pop_3(ctx);
        }
        if (!isScript) return DUK_RET_TYPE_ERROR;
        duk_get_prop_string(ctx, 0, "text");
        std::string source = textArg(ctx, -1);
        duk_pop(ctx);
        duk_peval_lstring_noresult(ctx, source.data(), source.size());
        duk_dup(ctx, 0);
        return 1;
    }

    static duk_ret_t getAttribute(duk_context* ctx) {
        std::string name = lower(textArg(ctx, 0));
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        const char* value = rawAttribute(*element, name.c_str());
        if (value) duk_push_string(ctx, value);
        else duk_push_null(ctx);
        return 1;
    }

    static duk_ret_t setAttribute(duk_context* ctx) {
        std::string name = lower(textArg(ctx, 0));
        std::string value = textArg(ctx, 1);
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        pageOf(ctx).setAttribute(element, name, value);
        return 0;
    }

    // Script elements keep their attributes as plain properties.
    static duk_ret_t scriptSetAttribute(duk_context* ctx) {
        duk_push_this(ctx);
        duk_dup(ctx, 1);
        duk_put_prop_string(ctx, -2, lower(textArg(ctx, 0)).c_str());
        return 0;
    }

    static duk_ret_t getContent(duk_context* ctx) {
        auto element = thisElement(ctx);
        const char* value = element ? element->get_attr("content", nullptr) : nullptr;
        duk_push_string(ctx, value ? value : "");
        return 1;
    }

    static duk_ret_t setContent(duk_context* ctx) {
        std::string value = textArg(ctx, 0);
        if (auto element = thisElement(ctx)) pageOf(ctx).setAttribute(element, "content", value);
        return 0;
    }

    static duk_ret_t tagName(duk_context* ctx) {
        auto element = thisElement(ctx);
        std::string tag = element ? element->get_tagName() : "";
        for (auto& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        duk_push_string(ctx, tag.c_str());
        return 1;
    }

    static duk_ret_t text(duk_context* ctx) {
        auto element = thisElement(ctx);
        litehtml::tstring value;
        if (element) element->get_text(value);
        duk_push_lstring(ctx, value.data(), value.size());
        return 1;
    }

    // width and height: a picture's requested size, another element's attribute or laid-out size.
    static duk_ret_t size(duk_context* ctx, bool wantWidth) {
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        int value = 0;
        if (auto picture = dynamic_cast<PictureElement*>(element.get())) {
            auto s = picture->requestedSize();
            value = wantWidth ? s.width : s.height;
        } else if (const char* attr = element->get_attr(wantWidth ? "width" : "height", nullptr); attr && std::atoi(attr) > 0) {
            value = std::atoi(attr);
        } else {
            value = wantWidth ? element->get_position().width : element->get_position().height;
        }
        duk_push_int(ctx, value);
        return 1;
    }
    static duk_ret_t getWidth(duk_context* ctx) { return size(ctx, true); }
    static duk_ret_t getHeight(duk_context* ctx) { return size(ctx, false); }

    static duk_ret_t setSize(duk_context* ctx, const char* name) {
        long long pixels = pixelsArg(ctx, 0);
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        auto picture = dynamic_cast<PictureElement*>(element.get());
        std::optional<int> heightBefore;
        if (picture && std::string_view(name) == "width" && !picture->get_attr("height", nullptr))
            heightBefore = picture->requestedSize().height;
        pageOf(ctx).setAttribute(element, name, std::to_string(pixels));
        if (heightBefore) picture->keepHeightAsRead(*heightBefore);
        return 0;
    }
    static duk_ret_t setWidth(duk_context* ctx) { return setSize(ctx, "width"); }
    static duk_ret_t setHeight(duk_context* ctx) { return setSize(ctx, "height"); }

    // element.style: an object bound to the same element, reading and writing its style attribute.
    static duk_ret_t style(duk_context* ctx) {
        duk_push_this(ctx);
        if (!duk_get_prop_string(ctx, -1, kIndex)) return DUK_RET_TYPE_ERROR;
        duk_push_object(ctx);
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, kStyleProto);
        duk_set_prototype(ctx, -3);
        duk_pop(ctx);
        duk_dup(ctx, -2);
        duk_put_prop_string(ctx, -2, kIndex);
        return 1;
    }

    static duk_ret_t styleProperty(duk_context* ctx, const char* property) {
        auto element = thisElement(ctx);
        std::string value;
        if (element)
            for (auto& [name, v] : declarations(element->get_attr("style", nullptr)))
                if (name == property) value = v;
        duk_push_string(ctx, value.c_str());
        return 1;
    }
    static duk_ret_t styleSet(duk_context* ctx, const char* property) {
        bool number = duk_is_number(ctx, 0);
        std::string value = trim(textArg(ctx, 0));
        if (number) value += "px";
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        auto list = declarations(element->get_attr("style", nullptr));
        std::erase_if(list, [&](const auto& d) { return d.first == property; });
        // A value that could end the declaration early is not written.
        if (!value.empty() && value.find_first_of(";{}") == std::string::npos) list.emplace_back(property, value);
        std::string style;
        for (auto& [name, v] : list) style += name + ": " + v + "; ";
        pageOf(ctx).setAttribute(element, "style", trim(style));
        return 0;
    }
    static duk_ret_t styleWidth(duk_context* ctx) { return styleProperty(ctx, "width"); }
    static duk_ret_t styleHeight(duk_context* ctx) { return styleProperty(ctx, "height"); }
    static duk_ret_t setStyleWidth(duk_context* ctx) { return styleSet(ctx, "width"); }
    static duk_ret_t setStyleHeight(duk_context* ctx) { return styleSet(ctx, "height"); }
};

namespace {

void defineAccessor(duk_context* ctx, const char* name, duk_c_function getter, duk_c_function setter) {
    duk_push_string(ctx, name);
    duk_push_c_function(ctx, getter, 0);
    unsigned flags = DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_SET_ENUMERABLE;
    if (setter) {
        duk_push_c_function(ctx, setter, 1);
        flags |= DUK_DEFPROP_HAVE_SETTER;
    }
    duk_def_prop(ctx, setter ? -4 : -3, flags);
}

void defineMethod(duk_context* ctx, const char* name, duk_c_function fn, duk_idx_t args) {
    duk_push_c_function(ctx, fn, args);
    duk_put_prop_string(ctx, -2, name);
}

}  // namespace

PageScript::PageScript(std::shared_ptr<litehtml::document> document, Hooks hooks)
    : document_(std::move(document)), hooks_(std::move(hooks)) {}

PageScript::~PageScript() = default;

void PageScript::install() {
    heap_ = std::make_unique<ScriptHeap>();
    duk_context* ctx = heap_->context();
    using N = Natives;

    duk_push_global_stash(ctx);
    duk_push_pointer(ctx, this);
    duk_put_prop_string(ctx, -2, kPage);
    duk_push_array(ctx);
    duk_put_prop_string(ctx, -2, kElements);

    struct Accessor {
        const char* name;
        duk_c_function get;
        duk_c_function set;
    };
    auto prototype = [ctx](const char* key, std::initializer_list<Accessor> accessors) {
        duk_push_object(ctx);
        for (const auto& a : accessors) defineAccessor(ctx, a.name, a.get, a.set);
        if (key == kElementProto) {
            defineMethod(ctx, "getAttribute", N::getAttribute, 1);
            defineMethod(ctx, "setAttribute", N::setAttribute, 2);
            defineMethod(ctx, "appendChild", N::appendChild, 1);
        }
        duk_put_prop_string(ctx, -2, key);
    };
    prototype(kElementProto, {{"tagName", N::tagName, nullptr},
                              {"text", N::text, nullptr},
                              {"content", N::getContent, N::setContent},
                              {"width", N::getWidth, N::setWidth},
                              {"height", N::getHeight, N::setHeight},
                              {"style", N::style, nullptr}});
    prototype(kStyleProto, {{"width", N::styleWidth, N::setStyleWidth}, {"height", N::styleHeight, N::setStyleHeight}});

    duk_push_object(ctx);  // script elements made by createElement
    defineMethod(ctx, "setAttribute", N::scriptSetAttribute, 2);
    duk_put_prop_string(ctx, -2, kScriptProto);
    duk_pop(ctx);

    duk_push_global_object(ctx);
    defineMethod(ctx, "alert", N::alert, 1);
    duk_push_global_object(ctx);
    duk_put_prop_string(ctx, -2, "window");
    duk_push_object(ctx);  // document
    defineMethod(ctx, "getElementsByName", N::getElementsByName, 1);
    defineMethod(ctx, "getElementsByTagName", N::getElementsByTagName, 1);
    defineMethod(ctx, "createElement", N::createElement, 1);
    defineAccessor(ctx, "images", N::images, nullptr);
    defineAccessor(ctx, "head", N::head, nullptr);
    duk_put_prop_string(ctx, -2, "document");
    duk_pop(ctx);
}

std::string PageScript::evaluate(const std::string& script) {
    if (!heap_) install();
    return heap_->evaluate(script);
}

bool PageScript::takeChanged() { return std::exchange(changed_, false); }

std::shared_ptr<litehtml::element> PageScript::elementAt(int index) const {
    return index >= 0 && index < static_cast<int>(elements_.size()) ? elements_[index] : nullptr;
}

void PageScript::pushElement(const std::shared_ptr<litehtml::element>& element) {
    duk_context* ctx = heap_->context();
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kElements);
    if (auto found = indexOf_.find(element.get()); found != indexOf_.end()) {
        duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(found->second));
        duk_replace(ctx, -3);
        duk_pop(ctx);
        return;
    }
    int index = static_cast<int>(elements_.size());
    elements_.push_back(element);
    indexOf_[element.get()] = index;
    duk_push_object(ctx);
    duk_get_prop_string(ctx, -3, kElementProto);
    duk_set_prototype(ctx, -2);
    duk_push_int(ctx, index);
    duk_put_prop_string(ctx, -2, kIndex);
    duk_dup_top(ctx);
    duk_put_prop_index(ctx, -3, static_cast<duk_uarridx_t>(index));
    duk_replace(ctx, -3);
    duk_pop(ctx);
}

void PageScript::pushList(const std::vector<std::shared_ptr<litehtml::element>>& elements) {
    duk_context* ctx = heap_->context();
    duk_push_array(ctx);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        pushElement(elements[i]);
        duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
    }
}

std::vector<std::shared_ptr<litehtml::element>> PageScript::elementsWhere(
    const std::function<bool(litehtml::element&)>& match) const {
    std::vector<ElementPtr> found;
    if (!document_ || !document_->root()) return found;
    // Depth first in document order, without recursion: pages may nest deeply.
    std::vector<ElementPtr> stack{document_->root()};
    while (!stack.empty()) {
        ElementPtr element = std::move(stack.back());
        stack.pop_back();
        if (*element->get_tagName() && match(*element)) found.push_back(element);
        for (int i = static_cast<int>(element->get_children_count()) - 1; i >= 0; --i)
            stack.push_back(element->get_child(i));
    }
    return found;
}

void PageScript::setAttribute(const std::shared_ptr<litehtml::element>& element, const std::string& name,
                              const std::string& value) {
    if (auto picture = dynamic_cast<PictureElement*>(element.get()); picture && name == "height")
        picture->forgetHeightAsRead();
    element->set_attr(name.c_str(), value.c_str());
    element->parse_attributes();
    // The element and what inherits from it take the new style.
    std::vector<ElementPtr> stack{element};
    while (!stack.empty()) {
        ElementPtr e = std::move(stack.back());
        stack.pop_back();
        e->parse_styles(true);
        for (std::size_t i = 0; i < e->get_children_count(); ++i) stack.push_back(e->get_child(static_cast<int>(i)));
    }
    changed_ = true;
}

}  // namespace platform::web
