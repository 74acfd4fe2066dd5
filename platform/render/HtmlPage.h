#pragma once
#include <cairo.h>

#include <memory>
#include <string>

#include "platform/render/PaintContext.h"
#include "platform/ui/WebDocument.h"
#include "platform/web/ScriptBudgets.h"
#include "platform/web/StyleSheet.h"

namespace litehtml {
class document;
}

namespace platform {

class HtmlContainer;

// What one page may spend: on its styles and layout, and on its scripts over its life. Settable so
// that tests give a page no time rather than one that takes it.
struct PageBudgets {
    // Styling the page and its first layout share this; each later layout has it again. A page past
    // it is refused (or dropped, when a later layout runs past).
    static constexpr double kLayoutSeconds = 1.5;
    double layoutSeconds = kLayoutSeconds;
    web::ScriptBudgets scripts;
    // How many times the page's selectors may apply to its elements (web::kMaxStyleMatches).
    std::size_t styleMatches = web::kMaxStyleMatches;
};

namespace web {
class PageScript;
}

// A web page laid out by litehtml through HtmlContainer, with its own scripts and the app's run
// by web::PageScript; the engine behind the web views of a Process once installEngine() ran.
class HtmlPage : public WebDocument {
public:
    // Makes pages of this kind, each within `budgets`, the current Process's web engine.
    static void installEngine(const PageBudgets& budgets = {});
    static WebEngine::Result create(const std::string& html, const std::string& baseAddress, Host host,
                                    const PageBudgets& budgets = {});

    ~HtmlPage() override;

    std::vector<std::string> pictureAddresses() const override;
    // The budget of the layouts to come (the first one's less what styling took).
    void setLayoutBudget(double seconds) { layoutSeconds_ = seconds; }
    // How many times a piece of the page's text was shaped, to be measured or drawn.
    std::size_t textShapings() const;
    // How many times the page was laid out.
    std::size_t layouts() const { return layouts_; }

    void setPicture(const std::string& address, std::shared_ptr<const Bitmap> picture, Size natural = {}) override;
    std::optional<Size> layout(double width) override;
    bool needsLayout() const override { return dirty_; }
    double scriptSeconds() const override;
    std::string evaluate(const std::string& script) override;
    std::vector<Script> scripts() const override;
    void runScript(const std::string& source, const std::string& origin) override;
    void dispatchEvent(const std::string& type) override;
    void afterScripts(std::function<void()> next) override;
    void close() override;
    std::optional<std::string> linkAt(Point point) override;
    std::string title() const override;

    // Draws the part of the page inside `visible` (page coordinates, which the context uses).
    void draw(cairo_t* cr, const Rect& visible, RenderStats* stats);
    // The page's scripts, for what they have spent.
    web::PageScript& script() { return *script_; }

private:
    HtmlPage() = default;
    // What the page's scripts changed is laid out at the next layout.
    void noteScriptChanges();
    std::unique_ptr<HtmlContainer> container_;
    std::shared_ptr<litehtml::document> document_;
    std::unique_ptr<web::PageScript> script_;
    int width_ = -1;
    bool dirty_ = true;
    bool broken_ = false;  // a layout ran past its budget
    double layoutSeconds_ = PageBudgets::kLayoutSeconds;
    double styleSeconds_ = 0;  // spent on styling, taken from the first layout's budget
    bool laidOut_ = false;
    std::size_t layouts_ = 0;
    Size size_;
};

}  // namespace platform
