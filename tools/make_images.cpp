// Draws the app's own pictures into resources/images, at twice their size in points ("@2x"), and,
// given a second folder, the pictures the sandbox serves (resources/sandbox/pictures, as named).
// Run by hand when a picture is added or changed; the PNG and JPEG files it writes are committed.
// It is built with everything else:
//
//   cmake --build build/run --target make_images &&
//   build/run/make_images resources/images resources/sandbox/pictures
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/graphics/Bitmap.h"

namespace {

// Every picture is rendered at twice its point size, with pixel sizes rounded up in write. For
// example, the 12.5 by 8 indicator becomes 25 by 16 pixels, and the 52 by 48.5 stamp becomes 104
// by 97.
constexpr double kScale = 2;
constexpr double kPi = 3.14159265358979323846;

// Components run from 0 to 1, as cairo takes them.
struct Rgb {
    double r, g, b;
};
constexpr Rgb kInk{0.2, 0.2, 0.2};
constexpr Rgb kGrey{0.6, 0.6, 0.6};
constexpr Rgb kLight{0.85, 0.85, 0.85};
constexpr Rgb kBlue{0.16, 0.5, 0.93};
constexpr Rgb kOrange{1.0, 0.55, 0.1};
constexpr Rgb kGreen{0.2, 0.7, 0.35};
constexpr Rgb kRed{0.92, 0.26, 0.24};
constexpr Rgb kWhite{1, 1, 1};

// Alpha defaults to fully opaque, so only the translucent fills pass a value.
void source(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

// Four quarter arcs run clockwise from the top right corner, on a new sub-path so nothing joins
// them to an earlier point. The radius must not exceed half of w or h. For example, guideButton's
// 40-high box with r 20 gets fully round ends.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// Fills the whole picture from `top` at its top edge to `bottom` at its bottom edge.
void verticalGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    // The gradient runs in user space from y 0 to h, so it spans the whole picture. It is
    // destroyed right after the fill, because the context holds its own reference while it is the
    // source.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

// Round caps and joins soften the ends and corners of every stroked shape. The stroke also clears
// the path, so each helper starts with an empty path.
void stroke(cairo_t* cr, Rgb c, double width) {
    source(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void fill(cairo_t* cr, Rgb c, double a = 1) {
    source(cr, c, a);
    cairo_fill(cr);
}

// An open arrow head pointing left, right, up or down inside (w, h).
void chevron(cairo_t* cr, double w, double h, char to, Rgb c, double width) {
    // The points are inset by the line width, so the round caps stay inside the picture. The
    // default case draws the upward '^' and also catches any other character.
    double m = width;
    switch (to) {
        case '<': cairo_move_to(cr, w - m, m), cairo_line_to(cr, m, h / 2), cairo_line_to(cr, w - m, h - m); break;
        case '>': cairo_move_to(cr, m, m), cairo_line_to(cr, w - m, h / 2), cairo_line_to(cr, m, h - m); break;
        case 'v': cairo_move_to(cr, m, m), cairo_line_to(cr, w / 2, h - m), cairo_line_to(cr, w - m, m); break;
        default: cairo_move_to(cr, m, h - m), cairo_line_to(cr, w / 2, m), cairo_line_to(cr, w - m, h - m); break;
    }
    stroke(cr, c, width);
}

// Text is centred on (cx, cy) by its ink box, not its line box, so glyphs sit visually centred.
// Extents are in Pango units and are divided by PANGO_SCALE. For example, an ink box at x 1 that
// is 10 wide starts the text at cx - 6. The size is absolute in user units, so under the ×2 scale
// a size of 12 is 24 pixels. The layout keeps its own copy of the font description, so both can be
// freed at the end.
void text(cairo_t* cr, const std::string& s, double size, bool bold, Rgb c, double cx, double cy) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, "Noto Sans CJK SC");
    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_layout_set_text(layout, s.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    source(cr, c);
    cairo_move_to(cr, cx - (ink.x + ink.width / 2.0) / PANGO_SCALE, cy - (ink.y + ink.height / 2.0) / PANGO_SCALE);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(d);
    g_object_unref(layout);
}

void check(cairo_t* cr, double w, double h, Rgb c, double width) {
    // The tick's three points are fractions of w and h, so one shape serves the 20-point and
    // 37-point icons alike.
    cairo_move_to(cr, w * 0.25, h * 0.52);
    cairo_line_to(cr, w * 0.43, h * 0.7);
    cairo_line_to(cr, w * 0.76, h * 0.32);
    stroke(cr, c, width);
}

void cross(cairo_t* cr, double w, double h, double inset, Rgb c, double width) {
    // Both diagonals are inset from every edge. In the 25-point xx icon, an inset of 8 leaves arms
    // 9 points across.
    cairo_move_to(cr, inset, inset), cairo_line_to(cr, w - inset, h - inset);
    cairo_move_to(cr, w - inset, inset), cairo_line_to(cr, inset, h - inset);
    stroke(cr, c, width);
}

void person(cairo_t* cr, double w, double h, Rgb c, bool filled) {
    // The head is a circle of radius 0.2h centred at 0.34h.
    cairo_arc(cr, w / 2, h * 0.34, h * 0.2, 0, 2 * kPi);
    if (filled) fill(cr, c); else stroke(cr, c, 1.6);
    cairo_new_sub_path(cr);
    // The shoulders are the upper half of a circle centred just below the bottom edge (1.02h), so
    // the picture's edge cuts them off flat.
    cairo_arc(cr, w / 2, h * 1.02, h * 0.42, kPi, 2 * kPi);
    if (filled) fill(cr, c); else stroke(cr, c, 1.6);
}

void pin(cairo_t* cr, double w, double h, Rgb c, const std::string& label) {
    // The head's radius is w/2 - 1, so its outline stays one point inside the sides. The arc runs
    // 1.4π around the top and leaves a gap at the bottom, and the line to (w/2, h-1) closes the
    // gap into the point. For the 30 by 38 map pins, r is 14, the head is centred at (15, 15) and
    // the tip is at y 37.
    double r = w / 2 - 1;
    cairo_arc(cr, w / 2, r + 1, r, kPi * 0.8, kPi * 2.2);
    cairo_line_to(cr, w / 2, h - 1);
    cairo_close_path(cr);
    source(cr, c);
    // fill_preserve keeps the outline, so the same path also gets the white border.
    cairo_fill_preserve(cr);
    stroke(cr, kWhite, 1.5);
    // An empty label draws a white dot of 0.4r. Otherwise, the label is written at size r in the
    // head's centre.
    if (label.empty()) {
        cairo_arc(cr, w / 2, r + 1, r * 0.4, 0, 2 * kPi);
        fill(cr, kWhite);
    } else {
        text(cr, label, r, true, kWhite, w / 2, r + 1);
    }
}

void heart(cairo_t* cr, double w, double h, Rgb c) {
    // Two mirrored cubic curves run from the bottom tip up over each lobe and meet at the dip at
    // 0.28h.
    cairo_move_to(cr, w / 2, h - 1);
    cairo_curve_to(cr, -w * 0.2, h * 0.45, w * 0.2, -h * 0.2, w / 2, h * 0.28);
    cairo_curve_to(cr, w * 0.8, -h * 0.2, w * 1.2, h * 0.45, w / 2, h - 1);
    fill(cr, c);
}

void roundIcon(cairo_t* cr, double w, double h, Rgb c, const std::function<void()>& glyph) {
    // The disc's diameter is the shorter side, and the glyph is drawn after the fill so it lies on
    // top.
    cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * kPi);
    fill(cr, c);
    glyph();
}

void guide(cairo_t* cr, double w, double h, int page, Rgb c, const char* title, const char* line) {
    cairo_rectangle(cr, 0, 0, w, h);
    fill(cr, c);
    // A translucent white disc of radius 50 behind the page number, at 19% of the height.
    cairo_arc(cr, w / 2, h * 0.19, 50, 0, 2 * kPi);
    fill(cr, kWhite, 0.25);
    text(cr, std::to_string(page), 48, true, kWhite, w / 2, h * 0.19);
    text(cr, title, 26, true, kWhite, w / 2, h * 0.55);
    text(cr, line, 15, false, kWhite, w / 2, h * 0.55 + 36);
    // Three dots 16 apart are centred on w/2 (x = w/2 - 16, w/2, w/2 + 16). Only the current
    // page's dot is opaque.
    for (int i = 1; i <= 3; ++i) {
        cairo_arc(cr, w / 2 + (i - 2) * 16, h - 30, 4, 0, 2 * kPi);
        fill(cr, kWhite, i == page ? 1.0 : 0.45);
    }
}

// The third page's enter button lies invisibly over this drawn one (y 180 on the short screen, 215 on the tall).
void guideButton(cairo_t* cr, double y) {
    // A 140-wide box at x 90 is centred on 160, the middle of the 320-point page.
    roundedRect(cr, 90, y, 140, 40, 20);
    stroke(cr, kWhite, 2);
    text(cr, "立即体验", 17, true, kWhite, 160, y + 20);
}

// Width and height are in points. draw receives them unscaled, because write has already applied
// kScale to the context.
struct Picture {
    std::string file;  // written as given, "@2x" before the extension
    double width, height;
    std::function<void(cairo_t*, double, double)> draw;
};

// File names are relative to the output folder and may include a subfolder, such as
// ProgressHUD.bundle. write creates that subfolder.
std::vector<Picture> pictures() {
    std::vector<Picture> list = {
        // Bars
        {"map_ico_return.png", 12, 20, [](cairo_t* cr, double w, double h) { chevron(cr, w, h, '<', kInk, 2.2); }},
        {"task_ico_personal_center_black.png", 22, 22, [](cairo_t* cr, double w, double h) { person(cr, w, h, kInk, false); }},
        {"homepage_ico_news.png", 22, 22,
         [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 2, 4, w - 4, h - 8, 2);
             cairo_move_to(cr, 2.5, 5.5), cairo_line_to(cr, w / 2, h / 2 + 1), cairo_line_to(cr, w - 2.5, 5.5);
             stroke(cr, kInk, 1.6);
         }},
        {"navigation_allbg.png", 300, 44,
         [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 1, 1, w - 2, h - 2, 6);
             source(cr, kWhite, 0.94);
             cairo_fill_preserve(cr);
             stroke(cr, kLight, 1);
         }},
        // Hall
        // Button backgrounds are stretched over the whole button: flat, the button rounds its corners.
        {"task_btn_grey.png", 40, 30, [](cairo_t* cr, double w, double h) { cairo_rectangle(cr, 0, 0, w, h), fill(cr, kGrey); }},
        {"login_btn_login_blue.png", 40, 30, [](cairo_t* cr, double w, double h) { cairo_rectangle(cr, 0, 0, w, h), fill(cr, kBlue); }},
        {"task_btn_renovate.png", 54, 54,
         [](cairo_t* cr, double w, double h) {
             // A disc at 15% black, one point lower, acts as a shadow under the white button face.
             cairo_arc(cr, w / 2, h / 2 + 1, w / 2 - 3, 0, 2 * kPi);
             fill(cr, {0, 0, 0}, 0.15);
             cairo_arc(cr, w / 2, h / 2, w / 2 - 3, 0, 2 * kPi);
             fill(cr, kWhite);
             // The refresh arc runs clockwise from -0.3π to 1.4π and leaves a 0.3π gap at the top.
             const double start = -kPi * 0.3, end = kPi * 1.4, r = 12;
             cairo_arc(cr, w / 2, h / 2, r, start, end);
             stroke(cr, kBlue, 3);
             // The arrow head points along the circle, clockwise, at the arc's end.
             double cx = w / 2 + r * std::cos(end), cy = h / 2 + r * std::sin(end);
             // In cairo's downward y axis, (-sin, cos) is the clockwise tangent at the arc's end
             // and (cos, sin) is the outward normal. The head's tip is 6 ahead along the tangent,
             // and its base spans 5 either side of the arc.
             double tx = -std::sin(end), ty = std::cos(end), nx = std::cos(end), ny = std::sin(end);
             cairo_move_to(cr, cx + 6 * tx, cy + 6 * ty);
             cairo_line_to(cr, cx + 5 * nx, cy + 5 * ny);
             cairo_line_to(cr, cx - 5 * nx, cy - 5 * ny);
             cairo_close_path(cr);
             fill(cr, kBlue);
         }},
        {"task_ico_prompt.png", 16, 16,
         [](cairo_t* cr, double w, double h) { roundIcon(cr, w, h, kOrange, [&] { text(cr, "!", 12, true, kWhite, w / 2, h / 2); }); }},
        {"task_ico_position.png", 16, 16, [](cairo_t* cr, double w, double h) { pin(cr, w, h, kBlue, ""); }},
        {"task_ico_arrow.png", 8, 13, [](cairo_t* cr, double w, double h) { chevron(cr, w, h, '>', kGrey, 1.6); }},
        {"task_img_designator.png", 13, 20, [](cairo_t* cr, double w, double h) { chevron(cr, w, h, '>', kGrey, 2); }},
        {"task_img_line.png", 320, 1, [](cairo_t* cr, double w, double h) { cairo_rectangle(cr, 0, 0, w, h), fill(cr, kLight); }},
        {"line.png", 320, 1, [](cairo_t* cr, double w, double h) { cairo_rectangle(cr, 0, 0, w, h), fill(cr, kLight); }},
        {"gray_ horizontal_split.png", 320, 1, [](cairo_t* cr, double w, double h) { cairo_rectangle(cr, 0, 0, w, h), fill(cr, kLight); }},
        {"xx.png", 25, 25,
         [](cairo_t* cr, double w, double h) {
             // A dark disc with a white cross, then a white ring one point inside the edge.
             roundIcon(cr, w, h, {0.1, 0.1, 0.1}, [&] { cross(cr, w, h, 8, kWhite, 2); });
             cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * kPi);
             stroke(cr, kWhite, 1.5);
         }},
        // Banners and lists
        {"exchange_ico.png", 16, 16,
         [](cairo_t* cr, double w, double h) { roundIcon(cr, w, h, kRed, [&] { text(cr, "兑", 10, true, kWhite, w / 2, h / 2); }); }},
        {"coffers_ico.png", 16, 16,
         [](cairo_t* cr, double w, double h) { roundIcon(cr, w, h, kOrange, [&] { text(cr, "¥", 11, true, kWhite, w / 2, h / 2); }); }},
        {"coffers_ico_deduction.png", 16, 16,
         [](cairo_t* cr, double w, double h) { roundIcon(cr, w, h, kGrey, [&] { text(cr, "扣", 10, true, kWhite, w / 2, h / 2); }); }},
        {"coffers_img_designator.png", 8, 13, [](cairo_t* cr, double w, double h) { chevron(cr, w, h, '>', kGrey, 1.6); }},
        {"complaint_btn_indicator_dn.png", 12.5, 8, [](cairo_t* cr, double w, double h) { chevron(cr, w, h, 'v', kGrey, 1.6); }},
        {"complaint_btn_indicator_up.png", 12.5, 8, [](cairo_t* cr, double w, double h) { chevron(cr, w, h, '^', kGrey, 1.6); }},
        {"complaint_btn_yes.png", 20, 20,
         [](cairo_t* cr, double w, double h) { roundIcon(cr, w, h, kBlue, [&] { check(cr, w, h, kWhite, 2); }); }},
        {"complaint_btn_no.png", 20, 20,
         [](cairo_t* cr, double w, double h) {
             cairo_arc(cr, w / 2, h / 2, w / 2 - 1, 0, 2 * kPi);
             stroke(cr, kGrey, 1.5);
         }},
        {"select_love.png", 15, 14, [](cairo_t* cr, double w, double h) { heart(cr, w, h, kRed); }},
        {"select_love_gray.png", 15, 14, [](cairo_t* cr, double w, double h) { heart(cr, w, h, kLight); }},
        {"coffers_img_yes.png", 64, 52,
         [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 3, 8, w - 6, h - 16, 6);
             stroke(cr, kGreen, 2);
             text(cr, "已结算", 14, true, kGreen, w / 2, h / 2);
         }},
        {"coffers_img_no.png", 52, 48.5,
         [](cairo_t* cr, double w, double h) {
             roundedRect(cr, 3, 8, w - 6, h - 16, 6);
             stroke(cr, kGrey, 2);
             text(cr, "未结算", 12, true, kGrey, w / 2, h / 2);
         }},
        {"left_arrow.png", 10, 16, [](cairo_t* cr, double w, double h) { chevron(cr, w, h, '<', kInk, 2); }},
        {"right_arrow.png", 10, 16, [](cairo_t* cr, double w, double h) { chevron(cr, w, h, '>', kInk, 2); }},
        // Map
        {"details_img_shop.png", 30, 38, [](cairo_t* cr, double w, double h) { pin(cr, w, h, kOrange, "商"); }},
        {"details_img_customer.png", 30, 38, [](cairo_t* cr, double w, double h) { pin(cr, w, h, kGreen, "客"); }},
        {"details_img_me.png", 30, 38, [](cairo_t* cr, double w, double h) { pin(cr, w, h, kBlue, "我"); }},
        // Menu
        {"ic_default_ava.png", 60, 60,
         [](cairo_t* cr, double w, double h) {
             cairo_arc(cr, w / 2, h / 2, w / 2, 0, 2 * kPi);
             // The clip keeps every later fill inside the round avatar.
             cairo_clip(cr);
             cairo_paint(cr), cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
             cairo_rectangle(cr, 0, 0, w, h), fill(cr, kLight);
             person(cr, w, h, kWhite, true);
         }},
    };
    // Each entry becomes "personal_center_ico_" plus its name: a rounded square in the entry's
    // colour with its glyph in white.
    const struct {
        const char* name;
        Rgb colour;
        const char* glyph;
    } menu[] = {{"order", kBlue, "单"}, {"money", kOrange, "¥"}, {"exchange", kRed, "兑"},
                {"feedback", kGreen, "评"}, {"rule", {0.45, 0.4, 0.85}, "规"}, {"we", kGrey, "i"}};
    for (const auto& m : menu) {
        // The colour and glyph are copied into locals and captured by value. The menu array is
        // local to this function, and the lambdas run later from main.
        Rgb colour = m.colour;
        std::string glyph = m.glyph;
        list.push_back({std::string("personal_center_ico_") + m.name + ".png", 20, 20, [colour, glyph](cairo_t* cr, double w, double h) {
                            roundedRect(cr, 0, 0, w, h, 5), fill(cr, colour);
                            text(cr, glyph, 12, true, kWhite, w / 2, h / 2);
                        }});
    }
    // Busy marks and the overlay's icons
    list.push_back({"waiting_1.png", 30, 30, [](cairo_t* cr, double w, double h) {
                        // A light full ring with a blue arc from the top (-π/2) to π/4, three
                        // eighths of the circle.
                        cairo_arc(cr, w / 2, h / 2, w / 2 - 3, 0, 2 * kPi), stroke(cr, kLight, 3);
                        cairo_arc(cr, w / 2, h / 2, w / 2 - 3, -kPi / 2, kPi / 4), stroke(cr, kBlue, 3);
                    }});
    list.push_back({"waiting_2.png", 30, 30, [](cairo_t* cr, double w, double h) {
                        // Eight dots every 45° on a radius of 11, with opacity rising from 0.3 for
                        // the first to 1.0 for the last.
                        for (int i = 0; i < 8; ++i) {
                            double a = i * kPi / 4;
                            cairo_arc(cr, w / 2 + 11 * std::cos(a), h / 2 + 11 * std::sin(a), 2.5, 0, 2 * kPi);
                            fill(cr, kGrey, 0.3 + 0.7 * i / 7);
                        }
                    }});
    list.push_back({"button_confirm_white.png", 20, 20, [](cairo_t* cr, double w, double h) { check(cr, w, h, kWhite, 2.2); }});
    list.push_back({"button_warning_white.png", 20, 20, [](cairo_t* cr, double w, double h) {
                        cairo_arc(cr, w / 2, h / 2, w / 2 - 1.5, 0, 2 * kPi), stroke(cr, kWhite, 1.8);
                        text(cr, "!", 13, true, kWhite, w / 2, h / 2);
                    }});
    // The about page's mark: a delivery box on the app's blue.
    list.push_back({"about_logo.png", 72, 72, [](cairo_t* cr, double w, double h) {
                        roundedRect(cr, 0, 0, w, h, 16), fill(cr, kBlue);
                        roundedRect(cr, 16, 22, w - 32, h - 38, 5), fill(cr, kWhite);
                        cairo_move_to(cr, 16, 32), cairo_line_to(cr, w - 16, 32);
                        stroke(cr, kBlue, 2);
                        text(cr, "送", 18, true, kBlue, w / 2, 46);
                    }});
    list.push_back({"ProgressHUD.bundle/success.png", 37, 37, [](cairo_t* cr, double w, double h) { check(cr, w, h, kWhite, 3); }});
    list.push_back({"ProgressHUD.bundle/error.png", 37, 37, [](cairo_t* cr, double w, double h) { cross(cr, w, h, 10, kWhite, 3); }});
    // The first-launch guide: three pages for the 480-point screen and three for the 568-point one.
    const struct {
        Rgb colour;
        const char* title;
        const char* line;
    } pages[] = {{kBlue, "附近订单 一目了然", "打开应用，身边的订单都在任务大厅"},
                 {kOrange, "抢单配送 简单快捷", "一键抢单，取餐送达全程指引"},
                 {kGreen, "收入明细 随时查看", "每日收入与结算，金库里清清楚楚"}};
    for (int n = 1; n <= 3; ++n) {
        // The copy holds only a colour and pointers to string literals, so capturing it by value
        // stays valid after this function returns.
        const auto page = pages[n - 1];
        for (double height : {480.0, 568.0}) {
            char name[32];
            // The short screen gets one zero and the tall screen two. For example, page 2 becomes
            // guide_02.jpg at 480 points and guide_002.jpg at 568.
            std::snprintf(name, sizeof name, height < 500 ? "guide_0%d.jpg" : "guide_00%d.jpg", n);
            list.push_back({name, 320, height, [page, n, height](cairo_t* cr, double w, double h) {
                                guide(cr, w, h, n, page.colour, page.title, page.line);
                                // Only the third page gets the drawn enter button. The 501
                                // threshold, like the 500 above, splits 480 from 568.
                                if (n == 3) guideButton(cr, height < 501 ? 180 : 215);
                            }});
        }
    }
    return list;
}

// The hall's daily picture (300 by 400 points): the day's offer to couriers on a warm card.
void dailyPicture(cairo_t* cr, double w, double h) {
    verticalGradient(cr, w, h, {1.0, 0.62, 0.16}, {0.93, 0.3, 0.2});
    // Three large white circles at 10% opacity, placed by centre and radius, soften the gradient.
    for (const auto& [x, y, r] : {std::tuple{250.0, 40.0, 70.0}, {30.0, 150.0, 45.0}, {270.0, 230.0, 30.0}}) {
        cairo_arc(cr, x, y, r, 0, 2 * kPi);
        fill(cr, kWhite, 0.1);
    }

    // A 90 by 26 pill centred at the top, with radius 13 so its ends are fully round.
    roundedRect(cr, w / 2 - 45, 26, 90, 26, 13);
    fill(cr, kWhite, 0.25);
    text(cr, "今日福利", 14, true, kWhite, w / 2, 39);
    text(cr, "午高峰冲单奖", 36, true, kWhite, w / 2, 92);
    text(cr, "11:00—13:00 每完成一单 多得 ¥2", 15, false, kWhite, w / 2, 132);

    // A courier's scooter with its delivery box, on the road.
    cairo_move_to(cr, 40, 262), cairo_line_to(cr, w - 40, 262);
    stroke(cr, kWhite, 2);
    // Each wheel is a thick ring of radius 16 with a small solid hub, at x 110 and x 196.
    for (double x : {110.0, 196.0}) {
        cairo_arc(cr, x, 244, 16, 0, 2 * kPi);
        stroke(cr, kWhite, 5);
        cairo_arc(cr, x, 244, 4, 0, 2 * kPi);
        fill(cr, kWhite);
    }
    // The frame joins the two wheel centres through the seat line at y 214, then rises to the
    // handlebar at (212, 186), which gets its own short grip stroke.
    cairo_move_to(cr, 110, 244), cairo_line_to(cr, 128, 214), cairo_line_to(cr, 180, 214);
    cairo_line_to(cr, 196, 244), cairo_line_to(cr, 212, 186);
    cairo_move_to(cr, 204, 186), cairo_line_to(cr, 224, 186);
    stroke(cr, kWhite, 6);
    roundedRect(cr, 96, 164, 62, 46, 6);
    fill(cr, kWhite);
    text(cr, "送", 22, true, kOrange, 127, 187);
    // Speed lines behind the scooter: each line is 10 lower and 6 further left than the one above,
    // so together they slant.
    for (double y : {226.0, 236.0, 246.0}) {
        cairo_move_to(cr, 60 - (y - 226) * 0.6, y), cairo_line_to(cr, 84 - (y - 226) * 0.6, y);
        stroke(cr, kWhite, 2);
    }

    // A white card across the bottom 100 points, with a red call-to-action pill inside it.
    roundedRect(cr, 16, 284, w - 32, 100, 12);
    fill(cr, kWhite);
    text(cr, "今天已有 128 位骑手参与", 14, false, kGrey, w / 2, 308);
    roundedRect(cr, 50, 328, w - 100, 40, 20);
    fill(cr, kRed);
    text(cr, "去大厅接单", 17, true, kWhite, w / 2, 348);
}

// The picture of a message (300 by 200 points, so 600 by 400 pixels: wider than a page): a rainy
// street with a courier's scooter, for the safety notice.
void noticePicture(cairo_t* cr, double w, double h) {
    verticalGradient(cr, w, h, {0.45, 0.55, 0.68}, {0.78, 0.84, 0.9});
    for (int i = 0; i < 40; ++i) {
        // The fmod wrapping spreads 40 streaks over the width and the top 70% of the height. For
        // example, i = 9 lands at x 333 mod 300 = 33 and y 207 mod 140 = 67.
        const double x = std::fmod(i * 37.0, w), y = std::fmod(i * 23.0, h * 0.7);
        cairo_move_to(cr, x, y), cairo_line_to(cr, x - 4, y + 12);
        stroke(cr, kWhite, 1);
    }
    // The road fills the bottom 28%, and dashes every 50 points mark its centre line at 86% of the
    // height.
    cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28), fill(cr, {0.35, 0.38, 0.42});
    for (double x = 10; x < w; x += 50) {
        cairo_move_to(cr, x, h * 0.86), cairo_line_to(cr, x + 26, h * 0.86);
        stroke(cr, kWhite, 3);
    }
    for (double x : {118.0, 186.0}) {
        cairo_arc(cr, x, 136, 13, 0, 2 * kPi);
        stroke(cr, kInk, 4);
    }
    // The scooter frame is the same shape as in the daily picture, drawn smaller and in orange.
    cairo_move_to(cr, 118, 136), cairo_line_to(cr, 132, 112), cairo_line_to(cr, 172, 112);
    cairo_line_to(cr, 186, 136), cairo_line_to(cr, 198, 92);
    stroke(cr, kOrange, 5);
    roundedRect(cr, 108, 76, 50, 36, 5), fill(cr, kOrange);
    text(cr, "送", 18, true, kWhite, 133, 94);
    roundedRect(cr, 16, 14, 120, 28, 14), fill(cr, kWhite, 0.85);
    text(cr, "雨天 慢一点", 14, true, kInk, 76, 28);
}

// The sandbox's pictures: the points shop's items (a glyph on a coloured disc, 80 points across)
// and the daily picture.
std::vector<Picture> sandboxPictures() {
    const struct {
        const char* file;
        Rgb colour;
        const char* glyph;
    } items[] = {{"helmet.png", kOrange, "盔"},   {"box.png", kBlue, "箱"},     {"raincoat.png", kGreen, "衣"},
                 {"powerbank.png", kRed, "电"}, {"holder.png", kGrey, "架"}, {"uniform.png", {0.45, 0.4, 0.85}, "服"}};
    std::vector<Picture> list;
    for (const auto& item : items) {
        // Copied into locals for the same reason as in the menu loop: items is a local array, and
        // the lambdas run after this function returns.
        Rgb colour = item.colour;
        std::string glyph = item.glyph;
        list.push_back({item.file, 80, 80, [colour, glyph](cairo_t* cr, double w, double h) {
                            cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * kPi);
                            fill(cr, colour);
                            text(cr, glyph, 36, true, kWhite, w / 2, h / 2);
                        }});
    }
    // Plain functions convert to the draw std::function just as lambdas do.
    list.push_back({"daily.png", 300, 400, dailyPicture});
    list.push_back({"notice.png", 300, 200, noticePicture});
    return list;
}

std::filesystem::path twiceName(const std::filesystem::path& file) {
    return file.parent_path() / (file.stem().string() + "@2x" + file.extension().string());
}

void write(const Picture& picture, const std::filesystem::path& path) {
    // The size is rounded up, so half-point sizes still get every pixel.
    auto bitmap = platform::Bitmap::create(static_cast<int>(std::ceil(picture.width * kScale)),
                                           static_cast<int>(std::ceil(picture.height * kScale)));
    bitmap->draw([&](cairo_t* cr) {
        // Scaling the context first lets each draw function work in points.
        cairo_scale(cr, kScale, kScale);
        picture.draw(cr, picture.width, picture.height);
    });
    // The parent folders are created first, so names such as ProgressHUD.bundle/… can be written.
    std::filesystem::create_directories(path.parent_path());
    // Only a ".jpg" extension gives JPEG at quality 0.8. Every other extension is encoded as PNG.
    bool jpeg = path.extension() == ".jpg";
    auto bytes = jpeg ? bitmap->encodeJPEG(0.8) : bitmap->encodePNG();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    // Each file written is reported with its path and size in bytes.
    std::printf("%s %zu bytes\n", path.c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    // One or two folders are accepted. Anything else prints the usage line and exits with status
    // 2.
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s DIR [SANDBOX_PICTURES_DIR]\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    // The app's pictures always go under the first folder with "@2x" names. The sandbox pictures
    // are drawn only when a second folder is given.
    for (const auto& picture : pictures()) write(picture, dir / twiceName(picture.file));
    if (argc == 3)
        for (const auto& picture : sandboxPictures()) write(picture, std::filesystem::path(argv[2]) / picture.file);
    return 0;
}
