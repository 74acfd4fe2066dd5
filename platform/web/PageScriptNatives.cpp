#include "platform/web/PageScript.h"

#include <duktape.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/foundation/Text.h"
#include "platform/web/HtmlText.h"
#include "platform/web/PageMarkup.h"
#include "platform/web/PageScriptKeys.h"
#include "platform/web/PictureElement.h"
#include "platform/web/ScriptElement.h"

namespace platform::web {
namespace {

using ElementPtr = std::shared_ptr<litehtml::element>;

// An argument as text, without running script code that could throw past this native's frames.
std::string textArg(duk_context* ctx, duk_idx_t index) {
    if (duk_is_undefined(ctx, index)) return "undefined";
    const char* s = duk_safe_to_string(ctx, index);
    return s ? s : "";
}

// A number as the timer functions take it: a number, or the number a text starts with.
double numberArg(duk_context* ctx, duk_idx_t index) {
    if (duk_is_number(ctx, index)) return duk_get_number(ctx, index);
    return std::strtod(textArg(ctx, index).c_str(), nullptr);
}

// A size as the DOM sets it: a whole number of pixels, never negative.
long long pixelsArg(duk_context* ctx, duk_idx_t index) {
    double v = numberArg(ctx, index);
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
            out.emplace_back(asciiLower(trimCharacters(item.substr(0, colon), kHtmlSpaces)),
                             trimCharacters(item.substr(colon + 1), kHtmlSpaces));
        start = end + 1;
    }
    return out;
}

const char* rawAttribute(const litehtml::element& element, const char* name) {
    if (auto picture = dynamic_cast<const PictureElement*>(&element)) return picture->rawAttribute(name);
    return element.get_attr(name, nullptr);
}

// Every native finds its page here. A run past its time ends at the next native it calls: a loop
// that calls natives runs few instructions between them, and instructions are where the engine
// looks at the clock.
PageScript& pageOf(duk_context* ctx) {
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, keys::kPage);
    auto* page = static_cast<PageScript*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    if (page->pastDeadline()) duk_error(ctx, DUK_ERR_RANGE_ERROR, "execution timeout");
    return *page;
}

// A text a script writes into the page: one longer than all the page may keep is refused before it
// is copied or read through (a style is parsed, a text cut into words), which for a string of tens
// of megabytes would keep the run inside this native long past its time.
std::string storedArg(duk_context* ctx, duk_idx_t index) {
    if (duk_is_undefined(ctx, index)) return "undefined";
    duk_size_t length = 0;
    const char* s = duk_safe_to_lstring(ctx, index, &length);
    if (length > pageOf(ctx).budgets().storedBytes)
        duk_error(ctx, DUK_ERR_RANGE_ERROR, "the page cannot keep %lu bytes", static_cast<unsigned long>(length));
    return s ? std::string(s, length) : "";
}

}  // namespace

// The functions the scripts call. The engine may stop a run at any of its allocations, and unwinds
// through these frames as a C++ exception: each changes what the page keeps on its side only after
// its last call into the engine, or undoes the change as it unwinds.
struct PageScript::Natives {
    static ElementPtr thisElement(duk_context* ctx) {
        duk_push_this(ctx);
        int index = -1;
        if (duk_is_object(ctx, -1) && duk_get_prop_string(ctx, -1, keys::kIndex)) index = duk_get_int(ctx, -1);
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
        std::string tag = asciiLower(textArg(ctx, 0));
        auto& page = pageOf(ctx);
        page.pushList(page.elementsWhere([&](litehtml::element& e) { return tag == "*" || tag == e.get_tagName(); }));
        return 1;
    }

    static duk_ret_t images(duk_context* ctx) {
        auto& page = pageOf(ctx);
        page.pushList(
            page.elementsWhere([](litehtml::element& e) { return dynamic_cast<PictureElement*>(&e) != nullptr; }));
        return 1;
    }

    static duk_ret_t head(duk_context* ctx) {
        auto& page = pageOf(ctx);
        auto heads =
            page.elementsWhere([](litehtml::element& e) { return std::string_view(e.get_tagName()) == "head"; });
        if (heads.empty()) duk_push_null(ctx);
        else page.pushElement(heads.front());
        return 1;
    }

    // Only script elements can be made: they are the one kind the app's scripts add.
    static duk_ret_t createElement(duk_context* ctx) {
        if (asciiLower(textArg(ctx, 0)) != "script") return DUK_RET_TYPE_ERROR;
        duk_push_object(ctx);
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, keys::kScriptProto);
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
            duk_get_prop_string(ctx, -1, keys::kScriptProto);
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
        std::string name = asciiLower(textArg(ctx, 0));
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        const char* value = rawAttribute(*element, name.c_str());
        if (value) duk_push_string(ctx, value);
        else duk_push_null(ctx);
        return 1;
    }

    static duk_ret_t setAttribute(duk_context* ctx) {
        std::string name = asciiLower(textArg(ctx, 0));
        std::string value = storedArg(ctx, 1);
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        return pageOf(ctx).setAttribute(element, name, value) ? 0 : DUK_RET_RANGE_ERROR;
    }

    // Script elements keep their attributes as plain properties.
    static duk_ret_t scriptSetAttribute(duk_context* ctx) {
        duk_push_this(ctx);
        duk_dup(ctx, 1);
        duk_put_prop_string(ctx, -2, asciiLower(textArg(ctx, 0)).c_str());
        return 0;
    }

    static duk_ret_t getContent(duk_context* ctx) {
        auto element = thisElement(ctx);
        const char* value = element ? element->get_attr("content", nullptr) : nullptr;
        duk_push_string(ctx, value ? value : "");
        return 1;
    }

    static duk_ret_t setContent(duk_context* ctx) {
        std::string value = storedArg(ctx, 0);
        auto element = thisElement(ctx);
        return !element || pageOf(ctx).setAttribute(element, "content", value) ? 0 : DUK_RET_RANGE_ERROR;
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
        } else if (const char* attr = element->get_attr(wantWidth ? "width" : "height", nullptr);
                   attr && std::atoi(attr) > 0) {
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
        if (!pageOf(ctx).setAttribute(element, name, std::to_string(pixels))) return DUK_RET_RANGE_ERROR;
        if (heightBefore) picture->keepHeightAsRead(*heightBefore);
        return 0;
    }
    static duk_ret_t setWidth(duk_context* ctx) { return setSize(ctx, "width"); }
    static duk_ret_t setHeight(duk_context* ctx) { return setSize(ctx, "height"); }

    // element.style: an object bound to the same element, reading and writing its style attribute.
    static duk_ret_t style(duk_context* ctx) {
        duk_push_this(ctx);
        if (!duk_get_prop_string(ctx, -1, keys::kIndex)) return DUK_RET_TYPE_ERROR;
        duk_push_object(ctx);
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, keys::kStyleProto);
        duk_set_prototype(ctx, -3);
        duk_pop(ctx);
        duk_dup(ctx, -2);
        duk_put_prop_string(ctx, -2, keys::kIndex);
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
        std::string value = trimCharacters(storedArg(ctx, 0), kHtmlSpaces);
        if (number) value += "px";
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        auto list = declarations(element->get_attr("style", nullptr));
        std::erase_if(list, [&](const auto& d) { return d.first == property; });
        // A value that could end the declaration early is not written.
        if (!value.empty() && value.find_first_of(";{}") == std::string::npos) list.emplace_back(property, value);
        std::string style;
        for (auto& [name, v] : list) style += name + ": " + v + "; ";
        return pageOf(ctx).setAttribute(element, "style", trimCharacters(style, kHtmlSpaces)) ? 0 : DUK_RET_RANGE_ERROR;
    }
    static duk_ret_t styleWidth(duk_context* ctx) { return styleProperty(ctx, "width"); }
    static duk_ret_t styleHeight(duk_context* ctx) { return styleProperty(ctx, "height"); }
    static duk_ret_t setStyleWidth(duk_context* ctx) { return styleSet(ctx, "width"); }
    static duk_ret_t setStyleHeight(duk_context* ctx) { return styleSet(ctx, "height"); }

    static duk_ret_t getElementById(duk_context* ctx) {
        std::string id = textArg(ctx, 0);
        auto& page = pageOf(ctx);
        auto found = page.elementsWhere(
            [&](litehtml::element& e) {
                const char* value = e.get_attr("id", nullptr);
                return value && id == value;
            },
            true);
        if (found.empty()) duk_push_null(ctx);
        else page.pushElement(found.front());
        return 1;
    }

    static duk_ret_t title(duk_context* ctx) {
        std::string value = pageOf(ctx).title();
        duk_push_lstring(ctx, value.data(), value.size());
        return 1;
    }

    static duk_ret_t setTitle(duk_context* ctx) {
        return pageOf(ctx).setTitle(storedArg(ctx, 0)) ? 0 : DUK_RET_RANGE_ERROR;
    }

    // textContent and innerText: the text of what the element holds; a script's own text.
    static duk_ret_t textContent(duk_context* ctx) {
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        auto* script = dynamic_cast<ScriptElement*>(element.get());
        std::string value = script ? script->text() : web::textContent(*element);
        element.reset();
        duk_push_lstring(ctx, value.data(), value.size());
        return 1;
    }

    static duk_ret_t setTextContent(duk_context* ctx) {
        std::string value = duk_is_null(ctx, 0) ? "" : storedArg(ctx, 0);
        auto element = thisElement(ctx);
        if (!element || dynamic_cast<ScriptElement*>(element.get())) return DUK_RET_TYPE_ERROR;
        return pageOf(ctx).setText(element, value) ? 0 : DUK_RET_RANGE_ERROR;
    }

    static duk_ret_t innerHTML(duk_context* ctx) {
        auto element = thisElement(ctx);
        if (!element) return DUK_RET_TYPE_ERROR;
        std::string markup = innerHtml(*element);
        element.reset();
        duk_push_lstring(ctx, markup.data(), markup.size());
        return 1;
    }

    // Markup from a script is not parsed into the page.
    static duk_ret_t setInnerHTML(duk_context*) { return DUK_RET_TYPE_ERROR; }

    static duk_ret_t href(duk_context* ctx) {
        auto& page = pageOf(ctx);
        duk_push_string(ctx, page.address_.empty() ? "about:blank" : page.address_.c_str());
        return 1;
    }

    // The page does not go anywhere by itself: the web view is asked, as for a tapped link.
    static duk_ret_t setHref(duk_context* ctx) {
        std::string address = textArg(ctx, 0);
        auto& page = pageOf(ctx);
        if (!page.closed_ && page.hooks_.navigate) page.hooks_.navigate(address);
        return 0;
    }

    // addEventListener(type, listener): only "load" and "DOMContentLoaded" ever come; a listener
    // for anything else is taken and never called, as for an event that does not happen.
    static duk_ret_t addEventListener(duk_context* ctx) {
        std::string type = textArg(ctx, 0);
        if ((type != "load" && type != "DOMContentLoaded") || !duk_is_callable(ctx, 1)) return 0;
        const bool onDocument = duk_get_current_magic(ctx) == 1;
        if (onDocument && type == "load") return 0;  // load is the window's alone
        std::string key = (onDocument ? "document " : "window ") + type;
        // Once per listener, as browsers keep them: the listener carries a hidden mark for each
        // event it listens to, so that many listeners are not compared with each other.
        const std::string mark = std::string(keys::kListening) + key;
        if (duk_get_prop_lstring(ctx, 1, mark.data(), mark.size())) return 0;
        duk_pop(ctx);
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, keys::kListeners);
        if (!duk_get_prop_lstring(ctx, -1, key.data(), key.size())) {
            duk_pop(ctx);
            duk_push_array(ctx);
            duk_dup_top(ctx);
            duk_put_prop_lstring(ctx, -3, key.data(), key.size());
        }
        duk_dup(ctx, 1);
        duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(duk_get_length(ctx, -2)));
        duk_push_true(ctx);
        duk_put_prop_lstring(ctx, 1, mark.data(), mark.size());
        return 0;
    }

    // setTimeout(handler, milliseconds, ...arguments): the handler is a function called with the
    // arguments, or a text that is run.
    static duk_ret_t setTimeout(duk_context* ctx) {
        const duk_idx_t count = duk_get_top(ctx);
        auto& page = pageOf(ctx);
        if (page.timers_.size() >= kMaxTimers) return DUK_RET_RANGE_ERROR;
        const int id = page.setTimer(count > 1 ? numberArg(ctx, 1) : 0);
        if (id == 0) {
            duk_push_int(ctx, 0);
            return 1;
        }
        // A timer whose handler could not be kept is not left set.
        struct Undo {
            PageScript& page;
            int id;
            bool kept = false;
            ~Undo() {
                if (!kept) page.clearTimer(id);
            }
        } undo{page, id};
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, keys::kTimers);
        if (duk_is_callable(ctx, 0)) {
            duk_push_array(ctx);
            duk_dup(ctx, 0);
            duk_put_prop_index(ctx, -2, 0);
            for (duk_idx_t i = 2; i < count; ++i) {
                duk_dup(ctx, i);
                duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i - 1));
            }
        } else {
            duk_push_string(ctx, duk_safe_to_string(ctx, 0));
        }
        duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(id));
        duk_push_int(ctx, id);
        undo.kept = true;
        return 1;
    }

    static duk_ret_t clearTimeout(duk_context* ctx) {
        const double id = numberArg(ctx, 0);
        if (!(id >= 1 && id <= pageOf(ctx).lastTimer_)) return 0;
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, keys::kTimers);
        duk_del_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
        pageOf(ctx).clearTimer(static_cast<int>(id));
        return 0;
    }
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

void PageScript::bindNatives() {
    duk_context* ctx = heap_->context();
    using N = Natives;

    struct Accessor {
        const char* name;
        duk_c_function get;
        duk_c_function set;
    };
    auto prototype = [ctx](const char* key, std::initializer_list<Accessor> accessors) {
        duk_push_object(ctx);
        for (const auto& a : accessors) defineAccessor(ctx, a.name, a.get, a.set);
        if (key == keys::kElementProto) {
            defineMethod(ctx, "getAttribute", N::getAttribute, 1);
            defineMethod(ctx, "setAttribute", N::setAttribute, 2);
            defineMethod(ctx, "appendChild", N::appendChild, 1);
        }
        duk_put_prop_string(ctx, -2, key);
    };
    duk_push_global_stash(ctx);
    prototype(keys::kElementProto, {{"tagName", N::tagName, nullptr},
                                    {"text", N::text, nullptr},
                                    {"textContent", N::textContent, N::setTextContent},
                                    {"innerText", N::textContent, N::setTextContent},
                                    {"innerHTML", N::innerHTML, N::setInnerHTML},
                                    {"content", N::getContent, N::setContent},
                                    {"width", N::getWidth, N::setWidth},
                                    {"height", N::getHeight, N::setHeight},
                                    {"style", N::style, nullptr}});
    prototype(keys::kStyleProto,
              {{"width", N::styleWidth, N::setStyleWidth}, {"height", N::styleHeight, N::setStyleHeight}});

    duk_push_object(ctx);  // script elements made by createElement
    defineMethod(ctx, "setAttribute", N::scriptSetAttribute, 2);
    duk_put_prop_string(ctx, -2, keys::kScriptProto);
    duk_pop(ctx);

    // addEventListener tells its target by its magic: 0 the window, 1 the document.
    auto addEventListener = [ctx](int target) {
        duk_push_c_function(ctx, N::addEventListener, 2);
        duk_set_magic(ctx, -1, target);
        duk_put_prop_string(ctx, -2, "addEventListener");
    };

    duk_push_global_object(ctx);
    defineMethod(ctx, "alert", N::alert, 1);
    defineMethod(ctx, "setTimeout", N::setTimeout, DUK_VARARGS);
    defineMethod(ctx, "clearTimeout", N::clearTimeout, 1);
    addEventListener(0);
    duk_push_global_object(ctx);
    duk_put_prop_string(ctx, -2, "window");
    duk_push_object(ctx);  // location
    defineAccessor(ctx, "href", N::href, N::setHref);
    duk_put_prop_string(ctx, -2, "location");
    duk_push_object(ctx);  // document
    defineMethod(ctx, "getElementById", N::getElementById, 1);
    defineMethod(ctx, "getElementsByName", N::getElementsByName, 1);
    defineMethod(ctx, "getElementsByTagName", N::getElementsByTagName, 1);
    defineMethod(ctx, "createElement", N::createElement, 1);
    defineAccessor(ctx, "images", N::images, nullptr);
    defineAccessor(ctx, "head", N::head, nullptr);
    defineAccessor(ctx, "title", N::title, N::setTitle);
    addEventListener(1);
    duk_put_prop_string(ctx, -2, "document");
    duk_pop(ctx);
}

}  // namespace platform::web
