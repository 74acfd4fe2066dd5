#pragma once
#include <litehtml.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/web/PageStore.h"
#include "platform/web/ScriptBudgets.h"
#include "platform/web/ScriptHeap.h"

struct duk_hthread;

namespace platform::web {

class ScriptElement;

// The scripts that run in a page, the app's and the page's own, over a small DOM bound to the
// page's element tree:
//   window (the global object), alert(text), setTimeout(handler, ms, ...args), clearTimeout(id),
//   addEventListener("load" | "DOMContentLoaded", listener) on window and document,
//   location.href (read; a write asks to go there), document.getElementById(id),
//   getElementsByName(name), getElementsByTagName(tag), images, head, title (read and write),
//   createElement("script");
//   element.getAttribute(name), setAttribute(name, value), appendChild(script), tagName, text,
//   textContent and innerText (read and write), innerHTML (read), content, width, height,
//   style.width, style.height.
// Anything else is missing, so a script that uses it gets a ReferenceError or a TypeError. There
// is no network, storage, file or process access. A script element made by createElement runs
// its text when it is appended. A change to the page restyles what it touched at once and marks
// the page for a new layout. Elements keep their identity (the same object each time).
//
// The page's own runs (its scripts, timers' handlers and listeners) spend one budget over the
// page's life (ScriptBudgets): each run is bounded by the slice, the runs of one pass of the run loop
// stop at it and the rest wait for a later pass, and once the page's time is spent its scripts
// stop for good, its timers and listeners dropped. What scripts store in the page is counted against
// one byte budget too. What a run throws, or a stop at its budget, ends that run alone and is
// logged, as a browser's console would. Timers run on the main run loop; a closed page drops its
// own and sets no more. The app's own scripts (evaluate) run at once; what they take is the page's
// too, as the page's own code may run in them. So is the time the page's layout takes when its
// scripts changed it (laidOut), and what the pages that loaded this one spent (carry).
class PageScript {
public:
    struct Hooks {
        // alert(text); called while the script runs, so the hook must not run scripts itself.
        std::function<void(const std::string&)> alert;
        // location.href = address (as the script wrote it).
        std::function<void(const std::string&)> navigate;
        // A run that did not come from the caller's own call (a timer's handler, or a run that
        // waited for a later pass) changed the page; the caller checks its own calls with
        // takeChanged.
        std::function<void()> changed;
    };
    // Timers set and not yet run or cleared, at most, for one page.
    static constexpr std::size_t kMaxTimers = 1000;
    // Text nodes that scripts' texts make, at most, for one page (some ten thousand words): a text
    // splits into a node a word, space or ideograph, and a few megabytes of spaces would otherwise
    // take gigabytes, and seconds to make, which no budget can stop inside one assignment.
    static constexpr std::size_t kMaxTextNodes = 20000;
    // How long the page leaves the loop to everything else once its runs have taken their slice.
    static constexpr double kPauseSeconds = 0.05;

    // `address` is what location.href reads (empty: "about:blank").
    PageScript(std::shared_ptr<litehtml::document> document, std::string address, Hooks hooks,
               ScriptBudgets budgets = {});
    ~PageScript();
    PageScript(const PageScript&) = delete;
    PageScript& operator=(const PageScript&) = delete;

    // The app's script: its value as text ("" for undefined, null, a throw or a stop). It may call
    // what the page has replaced (a DOM function), so it runs within what is left of the page's
    // budget and counts against it; once less than a slice is left it still has one, so that the
    // app's own script runs after the page's have stopped.
    std::string evaluate(const std::string& script);
    // The page's own script elements that ask to run as JavaScript, in document order.
    std::vector<std::shared_ptr<ScriptElement>> pageScripts() const;
    // Runs one of the page's own scripts; `origin` names it in the log. Like dispatch, it runs
    // after the page's work that waits for a later pass, and may wait itself.
    void run(const std::string& source, const std::string& origin);
    // The page's listeners for `type` ("DOMContentLoaded" on the document, then on the window;
    // "load" on the window), each run on its own.
    void dispatch(const std::string& type);
    // Calls `next` once the page's work asked for so far has run (or was stopped or dropped): at
    // once when none waits. Never once the page has closed.
    void then(std::function<void()> next);
    // The page is no longer shown: its timers are dropped and nothing of it runs again.
    void close();
    // Whether a script changed the page since the last call.
    bool takeChanged();
    // The page was laid out, which took `seconds` of the main thread: theirs when scripts changed it
    // since its last layout, counted as their runs are.
    void laidOut(double seconds);
    // What the scripts of the pages that loaded this one spent: this page's go on from there, under
    // the same budget. Called before any of the page's runs.
    void carry(double seconds);

    const ScriptBudgets& budgets() const { return budgets_; }
    void setBudgets(const ScriptBudgets& budgets);
    // Seconds the page's own runs have taken so far (with what is counted as theirs above), and
    // whether that has spent its budget.
    double secondsSpent() const { return spent_; }
    bool spent() const { return spentOut_; }
    // Bytes scripts keep in the page (PageStore), and in the heap.
    std::size_t storedBytes() const { return store_.bytes(); }
    std::size_t textNodes() const { return store_.textNodes(); }
    std::size_t heapBytes() const { return heap_ ? heap_->allocated() : 0; }
    // Whether the run under way is past its time (or memory).
    bool pastDeadline() const { return heap_ && heap_->pastDeadline(); }

private:
    struct Natives;
    friend struct Natives;
    struct PendingTimer {
        RunLoop::TaskId task = 0;  // 0 once due, while it waits for its turn
        int nesting = 0;
    };
    // A piece of the page's work, in the order it was asked for.
    struct Work {
        enum class Kind { Script, Dispatch, Listener, Timer, Then } kind;
        std::string text = {};    // the script; the listeners' "target type"
        std::string origin = {};  // the script's name in the log
        int number = 0;           // the timer; the listener's place among those dispatched
        int count = 0;            // the listeners dispatched
        std::function<void()> then = {};
    };

    duk_hthread* context();
    void install();
    void bindNatives();
    // Runs `body` as one protected run with a budget of `seconds`; what it throws is logged under
    // `origin`. Errors unwind the body's C++ frames as exceptions.
    void runProtected(const std::string& origin, double seconds, const std::function<void(duk_hthread*)>& body);
    void log(const std::string& origin, const std::string& what) const;

    // Adds work and runs what may run now. `fromCaller`: called by the page's owner, which checks
    // the changes itself; otherwise the changed hook tells it.
    void ask(Work work, bool fromCaller);
    void drain(bool fromCaller);
    // Whether this pass's slice is spent: the page then pauses, and resumes in a later pass.
    bool sliceSpent();
    void pause();
    void perform(Work& work);
    // One of the page's own runs, counted against its budget.
    void runPage(const std::string& origin, const std::function<void(duk_hthread*)>& body);
    // Counts `seconds` of the main thread against the page's budget and this pass's slice.
    void spend(double seconds);
    void snapshotListeners(const std::string& key);
    void runListener(const Work& work);
    // The page's time is spent: nothing of it runs again, and the log says so.
    void spendOut();

    // setTimeout's work once the handler is kept under `id`; 0 when no timer may be set.
    int setTimer(double milliseconds);
    void clearTimer(int id);
    void fireTimer(int id);
    void runTimer(int id);

    void pushElement(const std::shared_ptr<litehtml::element>& element);
    void pushList(const std::vector<std::shared_ptr<litehtml::element>>& elements);
    std::shared_ptr<litehtml::element> elementAt(int index) const;
    // False, and nothing changes, when the page would hold more than its stored bytes' budget.
    bool setAttribute(const std::shared_ptr<litehtml::element>& element, const std::string& name,
                      const std::string& value);
    // False, and nothing changes, when the page would hold more than kMaxTextNodes or its stored
    // bytes' budget from scripts.
    bool setText(const std::shared_ptr<litehtml::element>& element, const std::string& text);
    // The page's first <title>, if it has one.
    std::shared_ptr<litehtml::element> titleElement() const;
    std::string title() const;
    bool setTitle(const std::string& title);
    std::vector<std::shared_ptr<litehtml::element>> elementsWhere(const std::function<bool(litehtml::element&)>& match,
                                                                  bool firstOnly = false) const;

    std::shared_ptr<litehtml::document> document_;
    std::string address_;
    Hooks hooks_;
    ScriptBudgets budgets_;
    std::unique_ptr<ScriptHeap> heap_;  // made on the first run
    std::vector<std::shared_ptr<litehtml::element>> elements_;
    std::unordered_map<const litehtml::element*, int> indexOf_;
    std::optional<std::string> title_;  // as a script set it
    bool changed_ = false;
    bool changedSinceLayout_ = false;
    PageStore store_;
    bool closed_ = false;

    std::deque<Work> agenda_;
    bool draining_ = false;
    double spent_ = 0;  // seconds, all the page's runs
    bool spentOut_ = false;
    double sliceSpent_ = 0;    // seconds, the runs since the page last left the loop alone
    double lastRunEnded_ = 0;  // on the loop's clock
    RunLoop::TaskId resume_ = 0;

    RunLoop* loop_ = nullptr;  // the loop the timers are on, once one is set
    std::map<int, PendingTimer> timers_;
    int lastTimer_ = 0;
    int nesting_ = 0;  // of the timer whose handler runs now
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::web
