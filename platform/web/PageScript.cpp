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

PageScript::PageScript(std::shared_ptr<litehtml::document> document, std::string address, Hooks hooks,
                       ScriptBudgets budgets)
    : document_(std::move(document)),
      address_(std::move(address)),
      hooks_(std::move(hooks)),
      budgets_(budgets),
      store_(budgets.storedBytes) {}

PageScript::~PageScript() { close(); }

void PageScript::setBudgets(const ScriptBudgets& budgets) {
    budgets_ = budgets;
    store_.setBudget(budgets.storedBytes);
    if (heap_) heap_->setMemoryLimit(budgets.heapBytes);
}

duk_hthread* PageScript::context() {
    if (!heap_) install();
    return heap_->context();
}

void PageScript::install() {
    heap_ = std::make_unique<ScriptHeap>(budgets_.heapBytes);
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
    // Inside one of the page's runs (a hook that evaluates) it is that run's, under its budget.
    if (heap_->running()) return heap_->evaluate(script);
    const double left = std::max(budgets_.pageSeconds - spent_, budgets_.sliceSeconds);
    const double started = ScriptHeap::cpuSeconds();
    std::string result = heap_->evaluate(script, std::min(ScriptHeap::kTimeBudgetSeconds, left));
    spend(ScriptHeap::cpuSeconds() - started);
    return result;
}

void PageScript::runProtected(const std::string& origin, double seconds,
                              const std::function<void(duk_hthread*)>& body) {
    duk_context* ctx = context();
    ScriptHeap::Budget budget(*heap_, seconds);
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

void PageScript::runPage(const std::string& origin, const std::function<void(duk_hthread*)>& body) {
    context();  // making the heap is not the page's time
    const double started = ScriptHeap::cpuSeconds();
    runProtected(origin, std::min(budgets_.sliceSeconds, budgets_.pageSeconds - spent_), body);
    spend(ScriptHeap::cpuSeconds() - started);
}

void PageScript::spend(double seconds) {
    spent_ += seconds;
    sliceSpent_ += seconds;
    if (Process::exists()) lastRunEnded_ = mainLoop().now();
    if (!spentOut_ && !closed_ && spent_ >= budgets_.pageSeconds) spendOut();
}

void PageScript::laidOut(double seconds) {
    if (std::exchange(changedSinceLayout_, false)) spend(seconds);
}

void PageScript::carry(double seconds) {
    if (!(seconds > 0)) return;
    spent_ += seconds;
    if (!spentOut_ && !closed_ && spent_ >= budgets_.pageSeconds) spendOut();
}

void PageScript::spendOut() {
    spentOut_ = true;
    std::erase_if(agenda_, [](const Work& w) { return w.kind != Work::Kind::Then; });
    const std::size_t timers = timers_.size();
    for (const auto& [id, timer] : timers_)
        if (timer.task) loop_->cancel(timer.task);
    timers_.clear();
    // What the dropped timers and listeners hold goes with them.
    std::size_t listeners = 0;
    runProtected("the page's timers and listeners", budgets_.sliceSeconds, [&listeners](duk_context* ctx) {
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, keys::kListeners);
        duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
        while (duk_next(ctx, -1, 1)) {
            listeners += duk_get_length(ctx, -1);
            duk_pop_2(ctx);
        }
        duk_pop_2(ctx);
        for (const char* key : {keys::kTimers, keys::kListeners, keys::kDispatching}) {
            duk_push_object(ctx);
            duk_put_prop_string(ctx, -2, key);
        }
    });
    // Their time holds the layouts of what they changed, and what the pages that loaded this one spent.
    Log::line("web view: the scripts of " + std::string(address_.empty() ? "the page" : address_) + " have taken " +
              std::to_string(static_cast<int>(spent_ * 1000)) + " ms, past the page's budget: they stop, and " +
              std::to_string(timers) + " timers and " + std::to_string(listeners) + " listeners are dropped");
}

void PageScript::run(const std::string& source, const std::string& origin) {
    ask(Work{.kind = Work::Kind::Script, .text = source, .origin = origin}, true);
}

void PageScript::dispatch(const std::string& type) {
    if (type == "DOMContentLoaded") ask(Work{.kind = Work::Kind::Dispatch, .text = "document " + type}, true);
    ask(Work{.kind = Work::Kind::Dispatch, .text = "window " + type}, true);
}

void PageScript::then(std::function<void()> next) {
    ask(Work{.kind = Work::Kind::Then, .then = std::move(next)}, true);
}

void PageScript::ask(Work work, bool fromCaller) {
    if (closed_ || (spentOut_ && work.kind != Work::Kind::Then)) return;
    agenda_.push_back(std::move(work));
    drain(fromCaller);
}

// Work runs in the order it was asked for. A run may close the page, and the caller's work (then)
// may drop it whole.
void PageScript::drain(bool fromCaller) {
    if (draining_) return;  // the drain under way takes it
    // However the drain ends (a hook or the caller's work may throw), the page's work goes on at its
    // next turn; but a page that went with it is not touched.
    struct Draining {
        PageScript& page;
        std::weak_ptr<bool> alive;
        ~Draining() {
            if (!alive.expired()) page.draining_ = false;
        }
    } draining{*this, alive_};
    draining_ = true;
    auto ended = [&alive = draining.alive] {
        auto live = alive.lock();
        return !live || !*live;
    };
    while (!agenda_.empty()) {
        if (agenda_.front().kind != Work::Kind::Then && sliceSpent()) {
            pause();
            break;
        }
        Work work = std::move(agenda_.front());
        agenda_.pop_front();
        perform(work);
        if (ended()) return;
        if (!fromCaller && takeChanged() && hooks_.changed) {
            hooks_.changed();
            if (ended()) return;
        }
    }
}

bool PageScript::sliceSpent() {
    if (!Process::exists()) return false;  // no loop to leave to anything else
    // The loop has had a pause to itself since the page's last run: a new slice.
    if (mainLoop().now() - lastRunEnded_ >= kPauseSeconds) sliceSpent_ = 0;
    return sliceSpent_ >= budgets_.sliceSeconds;
}

void PageScript::pause() {
    if (resume_) return;
    loop_ = &mainLoop();
    std::weak_ptr<bool> alive = alive_;
    resume_ = loop_->postAfter(kPauseSeconds, [this, alive] {
        if (auto live = alive.lock(); !live || !*live) return;
        resume_ = 0;
        drain(false);
    });
}

void PageScript::perform(Work& work) {
    switch (work.kind) {
        case Work::Kind::Script:
            runPage(work.origin, [&source = work.text](duk_context* ctx) {
                duk_eval_lstring_noresult(ctx, source.data(), source.size());
            });
            break;
        case Work::Kind::Dispatch: snapshotListeners(work.text); break;
        case Work::Kind::Listener: runListener(work); break;
        case Work::Kind::Timer: runTimer(work.number); break;
        case Work::Kind::Then: work.then(); break;
    }
}

// The listeners of `key` ("window load") as they are now, to run each on its own before anything
// else: one added by a listener waits for the next event.
void PageScript::snapshotListeners(const std::string& key) {
    if (!heap_) return;  // without a script run, nobody listens
    duk_uarridx_t count = 0;
    runPage("the page's listeners", [&](duk_context* ctx) {
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, keys::kListeners);
        duk_get_prop_lstring(ctx, -1, key.data(), key.size());
        if (!duk_is_array(ctx, -1)) return;
        const auto length = static_cast<duk_uarridx_t>(duk_get_length(ctx, -1));
        duk_push_array(ctx);
        for (duk_uarridx_t i = 0; i < length; ++i) {
            duk_get_prop_index(ctx, -2, i);
            duk_put_prop_index(ctx, -2, i);
        }
        duk_put_prop_string(ctx, -4, keys::kDispatching);
        count = length;
    });
    if (count > 0 && !spentOut_)
        agenda_.push_front(Work{.kind = Work::Kind::Listener, .text = key, .count = static_cast<int>(count)});
}

// One listener of those dispatched; the next waits at the front of the page's work, so that the
// rest may wait for a later pass like any other run, and tens of thousands of listeners take one
// piece of work rather than one each.
void PageScript::runListener(const Work& work) {
    const auto space = work.text.find(' ');
    const std::string target = work.text.substr(0, space), type = work.text.substr(space + 1);
    const auto index = static_cast<duk_uarridx_t>(work.number);
    runPage("a " + type + " listener of the page", [&](duk_context* ctx) {
        duk_push_global_stash(ctx);
        duk_get_prop_string(ctx, -1, keys::kDispatching);
        duk_get_prop_index(ctx, -1, index);
        if (target == "window") duk_push_global_object(ctx);
        else duk_get_global_string(ctx, "document");
        duk_push_object(ctx);
        duk_push_lstring(ctx, type.data(), type.size());
        duk_put_prop_string(ctx, -2, "type");
        duk_call_method(ctx, 1);
    });
    if (work.number + 1 < work.count && !spentOut_ && !closed_) {
        Work next = work;
        ++next.number;
        agenda_.push_front(std::move(next));
    }
}

void PageScript::close() {
    if (closed_) return;
    closed_ = true;
    // The loop may already be gone with its Process; then so are the tasks.
    if (loop_ && Process::exists() && &mainLoop() == loop_) {
        for (const auto& [id, timer] : timers_)
            if (timer.task) loop_->cancel(timer.task);
        if (resume_) loop_->cancel(resume_);
    }
    timers_.clear();
    agenda_.clear();
    *alive_ = false;
}

bool PageScript::takeChanged() { return std::exchange(changed_, false); }

int PageScript::setTimer(double milliseconds) {
    if (closed_ || spentOut_ || !Process::exists()) return 0;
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
    if (found->second.task) loop_->cancel(found->second.task);
    timers_.erase(found);
}

// Due: it runs once the work asked for before it has.
void PageScript::fireTimer(int id) {
    auto found = timers_.find(id);
    if (found == timers_.end() || closed_) return;
    found->second.task = 0;
    ask(Work{.kind = Work::Kind::Timer, .number = id}, false);
}

void PageScript::runTimer(int id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;  // cleared while it waited
    nesting_ = found->second.nesting;
    timers_.erase(found);
    runPage("a timer of the page", [id](duk_context* ctx) {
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
    // The object first: the engine may stop the run at any of its allocations, and an element is
    // never kept without its object.
    const int index = static_cast<int>(elements_.size());
    duk_push_object(ctx);
    duk_get_prop_string(ctx, -3, keys::kElementProto);
    duk_set_prototype(ctx, -2);
    duk_push_int(ctx, index);
    duk_put_prop_string(ctx, -2, keys::kIndex);
    duk_dup_top(ctx);
    duk_put_prop_index(ctx, -3, static_cast<duk_uarridx_t>(index));
    if (elements_.size() == elements_.capacity()) elements_.reserve(2 * elements_.size() + 16);
    indexOf_.emplace(element.get(), index);
    elements_.push_back(element);  // within the capacity: cannot throw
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

bool PageScript::setAttribute(const std::shared_ptr<litehtml::element>& element, const std::string& name,
                              const std::string& value) {
    // A value that could not be kept as written is refused before it is bounded, which reads all of
    // it (a style is parsed): a script's string may be tens of megabytes.
    if (!store_.mayStoreAttribute(*element, name, value.size())) return false;
    // Bounded as the page's own attributes were when it was read.
    const std::string bounded = boundedAttribute(name, value);
    if (!store_.storeAttribute(*element, name, bounded.size())) return false;
    if (auto picture = dynamic_cast<PictureElement*>(element.get()); picture && name == "height")
        picture->forgetHeightAsRead();
    element->set_attr(name.c_str(), bounded.c_str());
    element->parse_attributes();
    // The element and what inherits from it take the new style.
    std::vector<ElementPtr> stack{element};
    while (!stack.empty()) {
        ElementPtr e = std::move(stack.back());
        stack.pop_back();
        e->parse_styles(true);
        for (std::size_t i = 0; i < e->get_children_count(); ++i) stack.push_back(e->get_child(static_cast<int>(i)));
    }
    changed_ = changedSinceLayout_ = true;
    return true;
}

bool PageScript::setText(const std::shared_ptr<litehtml::element>& element, const std::string& text) {
    // What scripts made below the element goes with its children, but for what an element a script
    // holds keeps; what the page came with is not theirs.
    auto leaving = store_.madeBelow(*element, [this](const litehtml::element& e) { return indexOf_.count(&e) > 0; });
    if (!store_.mayReplace(leaving, text, kMaxTextNodes)) return false;
    replaceWithText(*document_, *element, textPieces(text));
    store_.replaced(leaving, *element);
    changed_ = changedSinceLayout_ = true;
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
    const std::size_t before = title_ ? title_->size() : 0;
    if (!store_.storeTitle(title.size())) return false;
    auto element = titleElement();
    if (element && !setText(element, title)) {
        store_.storeTitle(before);
        return false;
    }
    title_ = title;
    if (auto* container = document_->container()) container->set_caption(title.c_str());
    return true;
}

}  // namespace platform::web
