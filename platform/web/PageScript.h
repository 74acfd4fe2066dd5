#pragma once
#include <litehtml.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/RunLoop.h"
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
// Every run (a script, a timer's handler, a listener) has the heap's time and memory budget to
// itself; what it throws, or a stop at the budget, ends that run alone and is logged, as a
// browser's console would. Timers run on the main run loop; a closed page drops its own and sets
// no more.
class PageScript {
public:
    struct Hooks {
        // alert(text); called while the script runs, so the hook must not run scripts itself.
        std::function<void(const std::string&)> alert;
        // location.href = address (as the script wrote it).
        std::function<void(const std::string&)> navigate;
        // A timer's handler changed the page (the page's own runs otherwise end in a call the
        // caller checks with takeChanged).
        std::function<void()> changed;
    };
    // Timers set and not yet run or cleared, at most, for one page.
    static constexpr std::size_t kMaxTimers = 1000;
    // Text nodes that scripts' texts make, at most, for one page (some ten thousand words): a text
    // splits into a node a word, space or ideograph, and a few megabytes of spaces would otherwise
    // take gigabytes, and seconds to make, which no budget can stop inside one assignment.
    static constexpr std::size_t kMaxTextNodes = 20000;

    // `address` is what location.href reads (empty: "about:blank").
    PageScript(std::shared_ptr<litehtml::document> document, std::string address, Hooks hooks);
    ~PageScript();
    PageScript(const PageScript&) = delete;
    PageScript& operator=(const PageScript&) = delete;

    // The app's script: its value as text ("" for undefined, null, a throw or a stop).
    std::string evaluate(const std::string& script);
    // The page's own script elements that ask to run as JavaScript, in document order.
    std::vector<std::shared_ptr<ScriptElement>> pageScripts() const;
    // Runs one of the page's own scripts; `origin` names it in the log.
    void run(const std::string& source, const std::string& origin);
    // The page's listeners for `type` ("DOMContentLoaded" on the document, then on the window;
    // "load" on the window), each run on its own.
    void dispatch(const std::string& type);
    // The page is no longer shown: its timers are dropped and nothing of it runs again.
    void close();
    // Whether a script changed the page since the last call.
    bool takeChanged();

private:
    struct Natives;
    friend struct Natives;
    struct PendingTimer {
        RunLoop::TaskId task = 0;
        int nesting = 0;
    };

    duk_hthread* context();
    void install();
    void bindNatives();
    // Runs `body` as one protected run with its own budget; what it throws is logged under
    // `origin`. The body must keep no C++ object that needs destroying alive across a call into
    // the engine, which may unwind past it.
    void runProtected(const std::string& origin, const std::function<void(duk_hthread*)>& body);
    void log(const std::string& origin, const std::string& what) const;

    // setTimeout's work once the handler is kept under `id`; 0 when no timer may be set.
    int setTimer(double milliseconds);
    void clearTimer(int id);
    void fireTimer(int id);

    void pushElement(const std::shared_ptr<litehtml::element>& element);
    void pushList(const std::vector<std::shared_ptr<litehtml::element>>& elements);
    std::shared_ptr<litehtml::element> elementAt(int index) const;
    void setAttribute(const std::shared_ptr<litehtml::element>& element, const std::string& name,
                      const std::string& value);
    // False, and nothing changes, when the page would hold more than kMaxTextNodes from scripts.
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
    std::unique_ptr<ScriptHeap> heap_;  // made on the first run
    std::vector<std::shared_ptr<litehtml::element>> elements_;
    std::unordered_map<const litehtml::element*, int> indexOf_;
    std::optional<std::string> title_;  // as a script set it
    bool changed_ = false;
    std::size_t textNodes_ = 0;  // made by scripts' texts and still on the page, at most
    bool closed_ = false;

    RunLoop* loop_ = nullptr;  // the loop the timers are on, once one is set
    std::map<int, PendingTimer> timers_;
    int lastTimer_ = 0;
    int nesting_ = 0;  // of the timer whose handler runs now
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform::web
