#pragma once
#include <optional>
#include <string>

#include "platform/net/Reachability.h"
#include "platform/render/PaintContext.h"
#include "platform/render/Presentation.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace platform {

class AnnotationView;
class Label;
class MapView;
class QueuedAlert;
class Slider;
class Switch;
class TextField;
class TextView;
class WebScrollView;

// What the renderer draws for each kind of view, in the view's own coordinates (`bounds` is the
// view's bounds: the scroll offset is its origin). The tree walk (Renderer) does frames,
// transforms, alpha, background colours, corners, clipping and borders; these do the rest.
namespace painters {

// What a view casts under itself that its layer does not say: the drawer's centre screen throws a
// shadow on the drawer it uncovers.
void underlay(PaintContext& pc, View& view, const Rect& local, const ViewPresentation& presentation);
// The view's own content, under its subviews, as `presentation` shows it.
void content(PaintContext& pc, View& view, const Rect& bounds, const ViewPresentation& presentation);
// What lies over the subviews (a cell's separator and accessory).
void decorations(PaintContext& pc, View& view, const Rect& bounds);

// A picture in `box` by the content mode; a named picture that is missing is drawn as a labelled
// placeholder. `tint` paints the picture's shape in one colour; `shade` lays black (positive) or
// white (negative) of that strength over its opaque parts, as pressed and disabled buttons do.
void image(PaintContext& pc, const Image& picture, const Rect& box, ContentMode mode,
           std::optional<Color> tint = std::nullopt, double shade = 0);
void placeholder(PaintContext& pc, const std::string& name, const Rect& box);
// Draws a text layout and counts its missing glyphs.
void text(PaintContext& pc, const TextLayout& layout, const Rect& box, TextLayout::Vertical vertical);
// A text field's box, text or placeholder and caret.
void textField(PaintContext& pc, TextField& field, const Rect& bounds);
void label(PaintContext& pc, Label& view, const Rect& bounds);
void textView(PaintContext& pc, TextView& view, const Rect& bounds);
// The map's ground as a plain grid, its lines and the user's position; a marker's picture or pin.
void map(PaintContext& pc, MapView& view, const Rect& bounds);
void annotation(PaintContext& pc, AnnotationView& view, const Rect& bounds);
// The page of a web view, as far as it shows in its scroll view's bounds.
void webPage(PaintContext& pc, WebScrollView& view, const Rect& bounds);
// A switch's track and knob with the knob `on` of the way across (0 off, 1 on).
void switchControl(PaintContext& pc, Switch& view, const Rect& bounds, double on);
// A slider's two tracks and its thumb standing at `fraction` of the way.
void slider(PaintContext& pc, Slider& view, const Rect& bounds, double fraction);

// A busy mark of twelve spokes around `centre`; `head` is the brightest.
void spokes(PaintContext& pc, Point centre, double inner, double outer, double width, const Color& color, int head);

// The status bar's height in points, across the top of the screen.
constexpr double kStatusBarHeight = 20;
// Over the whole screen, after the windows. `busy` shows the network activity mark; `network` is
// the phone's connection: a Wi-Fi mark, the cellular kind, or no service.
void statusBar(PaintContext& pc, const Size& screen, bool lightContent, bool busy, NetworkStatus network);
void alert(PaintContext& pc, QueuedAlert& alert, const Size& screen);

}  // namespace painters
}  // namespace platform
