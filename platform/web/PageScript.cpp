#include "platform/web/PageScript.h"

#include <duktape.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/web/HtmlText.h"
#include "platform/web/PageMarkup.h"
#include "platform/web/PageScriptKeys.h"
#include "platform/web/PictureElement.h"
#include "platform/web/ScriptElement.h"
#include "platform/web/StyleBounds.h"

namespace platform::web {
namespace {

using ElementPtr = std::shared_ptr<litehtml::element>;

// A handler may set a timer that sets a timer ...: past this depth each waits at least kMinNested,
// so that such a chain leaves the loop time for everything else.
constexpr int kNestingBeforeClamp = 5;
constexpr double kMinNestedMilliseconds = 4;
constexpr double kMaxDelayMilliseconds = 2147483647;

std::string collapsedSpaces(const std::string& text) {
    std::string out;
    bool space = false;
    for (char c : text) {
        if (isHtmlSpace(c)) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

}  // namespace

PageScript::PageScript(std::shared_ptr<litehtml::document> document, std::string address, Hooks hooks)
    : document_(std::move(document)), address_(std::move(address)), hooks_(std::move(hooks)) {}

PageScript::~PageScript() { close(); }

duk_hthread* PageScript::context() {
    if (!heap_) install();
    return heap_->context();
}

void PageScript::install() {
    heap_ = std::make_unique<ScriptHeap>();
    duk_context* ctx = heap_->context();
    duk_push_global_stash(ctx);
    duk_push_pointer(ctx, this);
    duk_put_prop_string(ctx, -2, keys::kPage);
    duk_push_array(ctx);
    duk_put_prop_string(ctx, -2, keys::kElements);
    for (const char* key : {keys::kTimers, keys::kListeners}) {
        duk_push_object(ctx);
        duk_put_prop_string(ctx, -2, key);
    }
    duk_pop(ctx);
    // The engine's own object reaches its internals, finalizers among them: code that would run
    // while the heap collects, outside any budget.
    duk_push_global_object(ctx);
    duk_del_prop_string(ctx, -1, "Duktape");
    duk_pop(ctx);
    bindNatives();
}

std::string PageScript::evaluate(const std::string& script) {
    context();
    return heap_->evaluate(script);
}

void PageScript::runProtected(const std::string& origin, const std::function<void(duk_hthread*)>& body) {
    duk_context* ctx = context();
    ScriptHeap::Budget budget(*heap_);
    auto trampoline = [](duk_context* c, void* udata) -> duk_ret_t {
        (*static_cast<const std::function<void(duk_hthread*)>*>(udata))(c);
        return 0;
    };
    if (duk_safe_call(ctx, trampoline, const_cast<std::function<void(duk_hthread*)>*>(&body), 0, 1) != DUK_EXEC_SUCCESS)
        log(origin, heap_->takeError());
    else duk_pop(ctx);
}

void PageScript::log(const std::string& origin, const std::string& what) const {
    Log::line("web view: " + origin + " " + what);
}

void PageScript::run(const std::string& source, const std::string& origin) {
    if (closed_) return;
    runProtected(origin, [&source](duk_context* ctx) { duk_eval_lstring_noresult(ctx, source.data(), source.size()); });
}

void PageScript::dispatch(const std::string& type) {
    if (closed_ || !heap_) return;  // without a script run, nobody listens
    std::vector<std::string> targets{"window"};
    if (type == "DOMContentLoaded") targets.insert(targets.begin(), "document");
    for (const auto& target : targets) {
        // The listeners as they are now: one added by a listener waits for the next event.
        const std::string key = target + " " + type;
        duk_uarridx_t count = 0;
        runProtected("the page's " + type + " listeners", [&](duk_context* ctx) {
            duk_push_global_stash(ctx);
            duk_get_prop_string(ctx, -1, keys::kListeners);
            duk_get_prop_lstring(ctx, -1, key.data(), key.size());
            if (!duk_is_array(ctx, -1)) return;
            count = static_cast<duk_uarridx_t>(duk_get_length(ctx, -1));
            duk_push_array(ctx);
            for (duk_uarridx_t i = 0; i < count; ++i) {
                duk_get_prop_index(ctx, -2, i);
                duk_put_prop_index(ctx, -2, i);
            }
            duk_put_prop_string(ctx, -4, keys::kDispatching);
        });
        for (duk_uarridx_t i = 0; i < count && !closed_; ++i) {
            runProtected("a " + type + " listener of the page", [&](duk_context* ctx) {
                duk_push_global_stash(ctx);
                duk_get_prop_string(ctx, -1, keys::kDispatching);
                duk_get_prop_index(ctx, -1, i);
                if (target == "window") duk_push_global_object(ctx);
                else duk_get_global_string(ctx, "document");
                duk_push_object(ctx);
                duk_push_lstring(ctx, type.data(), type.size());
                duk_put_prop_string(ctx, -2, "type");
                duk_call_method(ctx, 1);
            });
        }
    }
}

void PageScript::close() {
    if (closed_) return;
    closed_ = true;
    // The loop may already be gone with its Process; then so are the tasks.
    if (loop_ && Process::exists() && &mainLoop() == loop_)
        for (const auto& [id, timer] : timers_) loop_->cancel(timer.task);
    timers_.clear();
    *alive_ = false;
}

bool PageScript::takeChanged() { return std::exchange(changed_, false); }

int PageScript::setTimer(double milliseconds) {
    if (closed_ || !Process::exists()) return 0;
    if (!std::isfinite(milliseconds) || milliseconds < 0) milliseconds = 0;
    milliseconds = std::min(milliseconds, kMaxDelayMilliseconds);
    if (nesting_ > kNestingBeforeClamp) milliseconds = std::max(milliseconds, kMinNestedMilliseconds);
    loop_ = &mainLoop();
    const int id = ++lastTimer_;
    std::weak_ptr<bool> alive = alive_;
    auto task = loop_->postAfter(milliseconds / 1000.0, [this, alive, id] {
        if (auto live = alive.lock(); live && *live) fireTimer(id);
    });
    timers_[id] = PendingTimer{task, nesting_ + 1};
    return id;
}

void PageScript::clearTimer(int id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    loop_->cancel(found->second.task);
    timers_.erase(found);
}

void PageScript::fireTimer(int id) {
    auto found = timers_.find(id);
    if (found == timers_.end() || closed_) return;
    nesting_ = found->second.nesting;
    timers_.erase(found);
    runProtected("a timer of the page", [id](duk_context* ctx) {
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, keys::kTimers);
        duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
        duk_del_prop_index(ctx, -2, static_cast<duk_uarridx_t>(id));
        if (duk_is_string(ctx, -1)) {
            duk_eval_noresult(ctx);  // setTimeout("code", ms): the text is run
            return;
        }
        if (!duk_is_array(ctx, -1)) return;
        const auto length = static_cast<duk_uarridx_t>(duk_get_length(ctx, -1));
        for (duk_uarridx_t i = 0; i < length; ++i) duk_get_prop_index(ctx, -1 - static_cast<duk_idx_t>(i), i);
        duk_call(ctx, static_cast<duk_idx_t>(length) - 1);
    });
    nesting_ = 0;
    if (takeChanged() && hooks_.changed) hooks_.changed();
}

std::vector<std::shared_ptr<ScriptElement>> PageScript::pageScripts() const {
    std::vector<std::shared_ptr<ScriptElement>> scripts;
    for (const auto& element : elementsWhere([](litehtml::element& e) {
             auto* script = dynamic_cast<ScriptElement*>(&e);
             return script && script->isJavaScript();
         }))
        scripts.push_back(std::static_pointer_cast<ScriptElement>(element));
    return scripts;
}

std::shared_ptr<litehtml::element> PageScript::elementAt(int index) const {
    return index >= 0 && index < static_cast<int>(elements_.size()) ? elements_[index] : nullptr;
}

void PageScript::pushElement(const std::shared_ptr<litehtml::element>& element) {
    duk_context* ctx = heap_->context();
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, keys::kElements);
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
    duk_get_prop_string(ctx, -3, keys::kElementProto);
    duk_set_prototype(ctx, -2);
    duk_push_int(ctx, index);
    duk_put_prop_string(ctx, -2, keys::kIndex);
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
    const std::function<bool(litehtml::element&)>& match, bool firstOnly) const {
    std::vector<ElementPtr> found;
    if (!document_ || !document_->root()) return found;
    // Depth first in document order, without recursion (pages may nest deeply) and without a
    // shared pointer copied for each element passed.
    std::vector<litehtml::element*> stack{document_->root().get()};
    while (!stack.empty()) {
        litehtml::element* element = stack.back();
        stack.pop_back();
        if (*element->get_tagName() && match(*element)) {
            found.push_back(element->shared_from_this());
            if (firstOnly) break;
        }
        const auto& children = childrenOf(*element);
        for (auto child = children.rbegin(); child != children.rend(); ++child) stack.push_back(child->get());
    }
    return found;
}

void PageScript::setAttribute(const std::shared_ptr<litehtml::element>& element, const std::string& name,
                              const std::string& value) {
    if (auto picture = dynamic_cast<PictureElement*>(element.get()); picture && name == "height")
        picture->forgetHeightAsRead();
    // Bounded as the page's own attributes were when it was read.
    element->set_attr(name.c_str(), boundedAttribute(name, value).c_str());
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

bool PageScript::setText(const std::shared_ptr<litehtml::element>& element, const std::string& text) {
    auto pieces = textPieces(text);
    // What leaves counts one node a child: a whole subtree may go, so the count errs high.
    const std::size_t remaining = textNodes_ - std::min(textNodes_, element->get_children_count());
    if (remaining + pieces.size() > kMaxTextNodes) return false;
    replaceWithText(*document_, *element, pieces);
    textNodes_ = remaining + pieces.size();
    changed_ = true;
    return true;
}

std::shared_ptr<litehtml::element> PageScript::titleElement() const {
    auto titles =
        elementsWhere([](litehtml::element& e) { return std::string_view(e.get_tagName()) == "title"; }, true);
    return titles.empty() ? nullptr : titles.front();
}

// The title as the page wrote it, spaces collapsed, unless a script has set another.
std::string PageScript::title() const {
    if (title_) return *title_;
    auto element = titleElement();
    return element ? collapsedSpaces(textContent(*element)) : "";
}

bool PageScript::setTitle(const std::string& title) {
    auto element = titleElement();
    if (element && !setText(element, title)) return false;
    title_ = title;
    if (auto* container = document_->container()) container->set_caption(title.c_str());
    return true;
}

}  // namespace platform::web
