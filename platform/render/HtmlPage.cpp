#include "platform/render/HtmlPage.h"

#include <litehtml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/foundation/Device.h"
#include "platform/render/HtmlContainer.h"
#include "platform/render/HtmlElements.h"
#include "platform/render/HtmlStyle.h"
#include "platform/web/PageScript.h"
#include "platform/web/PageSource.h"
#include "platform/web/ScriptElement.h"

namespace platform {
namespace {

// The default styles of every page, parsed once.
litehtml::context& sharedContext() {
    static litehtml::context* context = [] {
        auto* c = new litehtml::context;
        c->load_master_stylesheet(kHtmlDefaultStyle);
        return c;
    }();
    return *context;
}

// The elements the layout nests (the page's own and the boxes it adds): parsed pages are within
// web::kMaxNesting, and a table's boxes add at most three levels to each of its own.
constexpr int kMaxLaidOutDepth = web::kMaxNesting + 64;

int depthOf(const litehtml::element::ptr& root) {
    std::vector<std::pair<litehtml::element*, int>> open{{root.get(), 1}};
    int deepest = 0;
    while (!open.empty()) {
        auto [element, depth] = open.back();
        open.pop_back();
        deepest = std::max(deepest, depth);
        if (deepest > kMaxLaidOutDepth) break;
        for (std::size_t i = 0, n = element->get_children_count(); i < n; ++i)
            open.emplace_back(element->get_child(static_cast<int>(i)).get(), depth + 1);
    }
    return deepest;
}

}  // namespace

void HtmlPage::installEngine(const PageBudgets& budgets) {
    WebEngine::setFactory([budgets](const std::string& html, const std::string& baseAddress, Host host) {
        return create(html, baseAddress, std::move(host), budgets);
    });
}

WebEngine::Result HtmlPage::create(const std::string& html, const std::string& baseAddress, Host host,
                                   const PageBudgets& budgets) {
    auto source = web::preparePage(html);
    if (!source.error.empty()) return {nullptr, source.error, source.tooLarge};
    std::shared_ptr<HtmlPage> page(new HtmlPage);
    page->container_ = std::make_unique<HtmlContainer>(baseAddress);
    page->layoutSeconds_ = budgets.layoutSeconds;
    auto screen = Device::current()->screenSize();
    page->container_->setViewport(static_cast<int>(screen.width), static_cast<int>(screen.height));
    // The engine matches the page's selectors to its elements and applies their styles as it reads
    // the page: under the page's budget, whose first layout gets what is left.
    const auto started = std::chrono::steady_clock::now();
    page->container_->beginBudget(budgets.layoutSeconds, "the page takes too long to style");
    page->container_->setMaxStyleMatches(budgets.styleMatches);
    try {
        page->document_ =
            litehtml::document::createFromUTF8(source.text.c_str(), page->container_.get(), &sharedContext());
    } catch (const PageOverBudget& over) {
        return {nullptr, over.what(), over.tooLarge};
    }
    page->container_->endBudget();
    page->container_->pageRead();
    page->styleSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!page->document_ || !page->document_->root()) return {nullptr, "the page could not be read"};
    // Tables the page made of other elements get boxes of their own around them: layout and drawing
    // recurse through those too.
    if (depthOf(page->document_->root()) > kMaxLaidOutDepth) return {nullptr, "the page nests its elements too deeply"};
    web::PageScript::Hooks hooks;
    hooks.alert = std::move(host.alert);
    // The page outlives its scripts, which it owns.
    HtmlPage* raw = page.get();
    hooks.navigate = [raw, navigate = std::move(host.navigate)](const std::string& address) {
        if (navigate) navigate(raw->container_->resolveLink(address));
    };
    hooks.changed = [raw, changed = std::move(host.changed)] {
        raw->dirty_ = true;
        if (changed) changed();
    };
    page->script_ = std::make_unique<web::PageScript>(page->document_, baseAddress, std::move(hooks), budgets.scripts);
    page->script_->carry(host.scriptSeconds);
    return {page, ""};
}

HtmlPage::~HtmlPage() {
    // The scripts hold elements of the document, which refers to the container: in that order.
    script_.reset();
    document_.reset();
}

std::vector<std::string> HtmlPage::pictureAddresses() const { return container_->pictureAddresses(); }

std::size_t HtmlPage::textShapings() const { return container_->textShapings(); }

void HtmlPage::setPicture(const std::string& address, std::shared_ptr<const Bitmap> picture, Size natural) {
    litehtml::size size;
    size.width = static_cast<int>(natural.width);
    size.height = static_cast<int>(natural.height);
    container_->setPicture(address, std::move(picture), size);
    dirty_ = true;
}

std::optional<Size> HtmlPage::layout(double width) {
    if (broken_) return std::nullopt;
    int w = std::max(1, static_cast<int>(std::floor(width)));
    if (!dirty_ && w == width_) return size_;
    auto screen = Device::current()->screenSize();
    container_->setViewport(w, static_cast<int>(screen.height));
    container_->beginBudget(laidOut_ ? layoutSeconds_ : layoutSeconds_ - styleSeconds_,
                            "the page takes too long to lay out");
    laidOut_ = true;
    const double started = web::ScriptHeap::cpuSeconds();
    try {
        document_->media_changed();
        document_->render(w);
    } catch (const PageOverBudget&) {
        // Half laid out: nothing of it may be drawn or laid out again.
        container_->endBudget();
        broken_ = true;
        width_ = -1;
        return std::nullopt;
    }
    container_->endBudget();
    ++layouts_;
    script_->laidOut(web::ScriptHeap::cpuSeconds() - started);
    width_ = w;
    dirty_ = false;
    size_ = {double(std::max(w, document_->width())), double(document_->height())};
    return size_;
}

double HtmlPage::scriptSeconds() const { return script_->secondsSpent(); }

std::string HtmlPage::evaluate(const std::string& script) {
    std::string result = script_->evaluate(script);
    noteScriptChanges();
    return result;
}

std::vector<WebDocument::Script> HtmlPage::scripts() const {
    std::vector<Script> out;
    for (const auto& script : script_->pageScripts()) {
        if (const char* src = script->get_attr("src")) out.push_back({"", container_->resolve(src)});
        else out.push_back({script->text(), std::nullopt});
    }
    return out;
}

void HtmlPage::runScript(const std::string& source, const std::string& origin) {
    script_->run(source, origin);
    noteScriptChanges();
}

void HtmlPage::dispatchEvent(const std::string& type) {
    script_->dispatch(type);
    noteScriptChanges();
}

// May call `next` at once, which may drop this page: nothing of it is touched after.
void HtmlPage::afterScripts(std::function<void()> next) { script_->then(std::move(next)); }

void HtmlPage::close() { script_->close(); }

void HtmlPage::noteScriptChanges() {
    if (script_->takeChanged()) dirty_ = true;
}

std::optional<std::string> HtmlPage::linkAt(Point point) {
    if (broken_) return std::nullopt;
    int x = static_cast<int>(point.x), y = static_cast<int>(point.y);
    litehtml::position::vector redraw;
    document_->on_mouse_over(x, y, x, y, redraw);
    document_->on_lbutton_down(x, y, x, y, redraw);
    document_->on_lbutton_up(x, y, x, y, redraw);
    document_->on_mouse_leave(redraw);
    return container_->takeClickedLink();
}

std::string HtmlPage::title() const { return container_->title(); }

void HtmlPage::draw(cairo_t* cr, const Rect& visible, RenderStats* stats) {
    if (width_ < 0) return;
    HtmlContainer::Canvas canvas{cr, stats};
    litehtml::position clip(static_cast<int>(std::floor(visible.x())), static_cast<int>(std::floor(visible.y())),
                            static_cast<int>(std::ceil(visible.width())) + 1, static_cast<int>(std::ceil(visible.height())) + 1);
    try {
        document_->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, 0, &clip);
    } catch (const HtmlContainer::FrameFull&) {
        container_->dropClips();
    }
}

}  // namespace platform
