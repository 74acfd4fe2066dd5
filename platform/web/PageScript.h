#pragma once
#include <litehtml.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/web/ScriptHeap.h"

namespace platform::web {

// The scripts the app runs in a page, over a small DOM bound to the page's element tree:
//   document.getElementsByName(name), document.getElementsByTagName(tag), document.images,
//   document.head, document.createElement("script"), alert(text), window;
//   element.getAttribute(name), setAttribute(name, value), appendChild(script), tagName, text,
//   content, width, height, style.width, style.height.
// A script element made by createElement runs its text when it is appended; no script that came
// with the page ever runs. A change to an attribute or a style restyles the element at once and
// marks the page for a new layout. Elements keep their identity (the same object each time).
class PageScript {
public:
    struct Hooks {
        std::function<void(const std::string&)> alert;
    };

    PageScript(std::shared_ptr<litehtml::document> document, Hooks hooks);
    ~PageScript();
    PageScript(const PageScript&) = delete;
    PageScript& operator=(const PageScript&) = delete;

    // The script's value as text ("" for undefined, null, a throw or a stop).
    std::string evaluate(const std::string& script);
    // Whether a script changed the page since the last call.
    bool takeChanged();

private:
    struct Natives;
    friend struct Natives;

    void install();
    void pushElement(const std::shared_ptr<litehtml::element>& element);
    void pushList(const std::vector<std::shared_ptr<litehtml::element>>& elements);
    std::shared_ptr<litehtml::element> elementAt(int index) const;
    void setAttribute(const std::shared_ptr<litehtml::element>& element, const std::string& name,
                      const std::string& value);
    std::vector<std::shared_ptr<litehtml::element>> elementsWhere(
        const std::function<bool(litehtml::element&)>& match) const;

    std::shared_ptr<litehtml::document> document_;
    Hooks hooks_;
    std::unique_ptr<ScriptHeap> heap_;  // made on the first evaluation
    std::vector<std::shared_ptr<litehtml::element>> elements_;
    std::unordered_map<const litehtml::element*, int> indexOf_;
    bool changed_ = false;
};

}  // namespace platform::web
