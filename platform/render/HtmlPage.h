#pragma once
#include <cairo.h>

#include <memory>
#include <string>

#include "platform/render/PaintContext.h"
#include "platform/ui/WebDocument.h"
#include "platform/web/ScriptBudgets.h"

namespace litehtml {
class document;
}

namespace platform {

class HtmlContainer;
namespace web {
class PageScript;
}

// A web page laid out by litehtml through HtmlContainer, with its own scripts and the app's run
// by web::PageScript; the engine behind the web views of a Process once installEngine() ran.
class HtmlPage : public WebDocument {
public:
    // Makes pages of this kind, their scripts within `budgets`, the current Process's web engine.
    static void installEngine(const web::ScriptBudgets& budgets = {});
    static WebEngine::Result create(const std::string& html, const std::string& baseAddress, Host host,
                                    const web::ScriptBudgets& budgets = {});

    ~HtmlPage() override;

    std::vector<std::string> pictureAddresses() const override;
    // How long one layout may take before the page is dropped.
    static constexpr double kLayoutSeconds = 1.5;
    void setLayoutBudget(double seconds) { layoutSeconds_ = seconds; }

    void setPicture(const std::string& address, std::shared_ptr<const Bitmap> picture, Size natural = {}) override;
    std::optional<Size> layout(double width) override;
    bool needsLayout() const override { return dirty_; }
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
    double layoutSeconds_ = kLayoutSeconds;
    Size size_;
};

}  // namespace platform
