#pragma once
#include <cairo.h>
#include <litehtml.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/PaintContext.h"
#include "platform/render/ShapedRuns.h"
#include "platform/web/PageStore.h"
#include "platform/web/StyleSheet.h"

namespace platform {

class Bitmap;

// What the HTML engine asks of its surroundings, answered with the renderer's own fonts (pango,
// FontSystem), cairo for drawing and the pictures the web view downloaded. It fetches nothing
// itself: addresses of pictures are collected for the web view, links are only recorded.
class HtmlContainer final : public litehtml::document_container, public web::EngineKeeping {
public:
    // What the engine keeps of a font beyond its face's name: the font as it knows it, under a
    // key that holds the weight, style and decoration as a style wrote them (each within
    // web::kMaxRepeatedValueBytes), and ours.
    static constexpr std::size_t kFontBytes = 3 * 1024 + 512;
    // What a picture's address costs beyond its bytes.
    static constexpr std::size_t kAddressBytes = 128;

    // What one frame draws of a page at most (pieces of text, backgrounds, borders, markers): far
    // more than a screen of the smallest readable text holds, but a page that piles more into one
    // screen (lines on top of one another, boxes at one place) shows only the first of them.
    static constexpr int kMaxDrawsPerFrame = 2000;
    // How many elements one frame's walk over the page may visit, each pass counted. The engine
    // walks the whole page for every frame, whatever part of it shows, three times, and once more
    // for each z-index its positioned elements use: this holds four walks over the largest page
    // there may be (web::kMaxPieces), about 12 ms at the release build's speed, so that a page
    // layered a thousand times over draws its first layers rather than taking seconds a frame.
    static constexpr long kMaxVisitsPerFrame = 200000;
    // Thrown past either: it ends the walk, and what was drawn so far is the frame.
    struct FrameFull {};

    // What draw calls receive as their device context.
    struct Canvas {
        cairo_t* cr;
        RenderStats* stats;
        int drawsLeft = kMaxDrawsPerFrame;
        long visitsLeft = kMaxVisitsPerFrame;
    };
    // An element's children about to be walked: throws FrameFull once the frame's walk is spent.
    static void visit(litehtml::uint_ptr hdc, std::size_t elements) {
        auto* canvas = reinterpret_cast<Canvas*>(hdc);
        canvas->visitsLeft -= static_cast<long>(elements);
        if (canvas->visitsLeft < 0) throw FrameFull{};
    }

    explicit HtmlContainer(std::string baseAddress);
    ~HtmlContainer();

    void setViewport(int width, int height) {
        width_ = width;
        height_ = height;
    }
    const std::string& title() const { return title_; }
    // `address` against the page's base; empty when it cannot be made absolute http(s).
    std::string resolve(const std::string& address) const;
    // An address as written (links may also be "tel:" and the like) resolved where it is relative.
    std::string resolveLink(const std::string& address) const;

    std::vector<std::string> pictureAddresses() const;
    // `natural`: the picture's own size where it was decoded smaller (empty: the bitmap's).
    void setPicture(const std::string& address, std::shared_ptr<const Bitmap> picture, litehtml::size natural = {});

    // How many times a piece of the page's text was shaped, for layout and drawing together: once a
    // piece while the page's pieces fit in what is kept of them (ShapedRuns).
    std::size_t textShapings() const { return pieces_.shapings(); }

    // The link the last click went to (litehtml reports it while handling the click).
    std::optional<std::string> takeClickedLink() { return std::exchange(clicked_, std::nullopt); }

    // The page's budget, kept from beginBudget() to endBudget(): checkBudget(), which elements call
    // as they are styled and laid out (and text measurement as it goes), throws PageOverBudget with
    // `why` once the time is past; checkLayout() also once an element is placed more than
    // kMaxPageLength from its parent. Nothing is checked outside a budget.
    void beginBudget(double seconds, const char* why);
    void endBudget() { deadline_.reset(); }
    void checkBudget() {
        // The clock is read now and then: this runs for every word and every selector tried.
        if (deadline_ && checks_++ % 32 == 0) checkClock();
    }
    void checkLayout(int x, int y);
    // The element whose selectors are being tried (null between stylings): the one before it is
    // returned, to be made the one again once this one is styled.
    litehtml::element* beginStyling(litehtml::element* element) { return std::exchange(styling_, element); }
    const litehtml::element* styling() const { return styling_; }
    // A selector found to apply to the element being styled: throws PageOverBudget (too large)
    // once they are past the most the page may keep (web::kMaxStyleMatches unless set).
    void countStyleMatch();
    void setMaxStyleMatches(std::size_t most) { maxStyleMatches_ = most; }
    // The page has been read and styled: what the engine keeps from now on is counted.
    void pageRead() { counting_ = true; }
    std::size_t keptSinceRead() const override { return keptSinceRead_; }
    // A walk that ended early leaves the clips of the elements it was inside.
    void dropClips() { clips_.clear(); }

    // ---- litehtml::document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font, litehtml::web_color color,
                   const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct Font;
    // Saves the cairo state and applies the clips in force; the caller restores. Throws FrameFull
    // once the frame has drawn all it may.
    cairo_t* begin(litehtml::uint_ptr hdc) const;

    std::string base_;
    std::string title_;
    int width_ = 320;
    int height_ = 568;
    struct Picture {
        std::shared_ptr<const Bitmap> bitmap;
        litehtml::size natural;
    };
    std::map<std::string, Picture> pictures_;
    std::vector<const std::string*> wanted_;  // the addresses in pictures_, in the order first named
    std::vector<litehtml::position> clips_;
    ShapedRuns pieces_;
    std::optional<std::string> clicked_;
    void checkClock() const;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    const char* overBudget_ = "";
    unsigned checks_ = 0;
    litehtml::element* styling_ = nullptr;
    bool counting_ = false;
    std::size_t keptSinceRead_ = 0;
    std::size_t styleMatches_ = 0;
    std::size_t maxStyleMatches_ = web::kMaxStyleMatches;
};

}  // namespace platform
