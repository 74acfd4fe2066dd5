/*
 * Computes the frames of an alert or an action sheet from its title, message, buttons and text
 * fields. of() picks the path by the alert's runtime type. layOutAlert stacks the parts downward
 * from the box's top corner and then shifts them all by the centred origin. layOutSheet builds
 * upward from the bottom of the screen, starting with the cancel button. buttonAt and fieldAt
 * hit-test the stored frames in the order they were added.
 */
#include "platform/render/AlertLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/render/TextLayout.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"

namespace platform {
namespace {

constexpr double kAlertWidth = 270;
constexpr double kAlertMargin = 16;
constexpr double kAlertButtonHeight = 44;
constexpr double kFieldHeight = 25;
constexpr double kScreenMargin = 10;  // the least room an alert leaves above and below itself
constexpr double kSheetMargin = 10;
constexpr double kSheetButtonHeight = 57;

}  // namespace

AlertLayout AlertLayout::of(const QueuedAlert& alert, Size screen) {
    AlertLayout layout;
    // Only an ActionSheet takes the sheet path; every other QueuedAlert is laid out as a centred
    // box.
    if (dynamic_cast<const ActionSheet*>(&alert))
        layout.layOutSheet(alert, screen);
    else
        layout.layOutAlert(alert, screen);
    return layout;
}

Font AlertLayout::buttonFont(Role role) const {
    // Sheet buttons are 20 points and alert buttons 17; only the cancel role is bold.
    double size = sheet_ ? 20 : 17;
    return role == Role::Cancel ? Font::boldSystemFont(size) : Font::systemFont(size);
}

void AlertLayout::layOutAlert(const QueuedAlert& alert, Size screen) {
    titleText_ = alert.title();
    auto view = dynamic_cast<const AlertView*>(&alert);
    if (view) messageText_ = view->message();
    const double textWidth = kAlertWidth - 2 * kAlertMargin;

    // Two buttons side by side, the cancel one on the left; more in a column, cancel last.
    std::vector<long> order;
    long cancel = alert.cancelButtonIndex();
    // With exactly two buttons, the cancel one keeps its index order. With any other count it
    // moves to the end; for example, 3 buttons with cancel 0 give the order 1, 2, 0.
    for (long i = 0; i < static_cast<long>(alert.numberOfButtons()); ++i)
        if (i != cancel || alert.numberOfButtons() == 2) order.push_back(i);
    if (cancel >= 0 && alert.numberOfButtons() != 2) order.push_back(cancel);
    // Fields are counted until textFieldAtIndex returns none.
    std::size_t fieldCount = 0;
    while (view && view->textFieldAtIndex(fieldCount)) ++fieldCount;

    // The box and its buttons stay on the screen whatever the texts say: a title or a message
    // longer than the room left shows the lines that fit, ending in an ellipsis.
    const double buttonsHeight = kAlertButtonHeight * static_cast<double>(order.size() == 2 ? 1 : order.size());
    const double fieldsHeight = fieldCount ? 16 + kFieldHeight * static_cast<double>(fieldCount) : 0;
    // This is the height left for the title and message: the screen minus both margins, 20 above
    // and 20 below the texts, 4 between them, the buttons and the fields. Example: a 568 screen
    // with 2 buttons and no fields gives 568 - 20 - 40 - 4 - 44 = 460.
    double room = screen.height - 2 * kScreenMargin - 40 - 4 - buttonsHeight - fieldsHeight;
    auto linesIn = [](double height, const Font& font) {
        // Always at least one line, even when the room is zero or negative.
        return std::max(1, static_cast<int>(std::floor(height / font.lineHeight())));
    };
    double y = 20;
    if (!titleText_.empty()) {
        // With a message present, the title may use at most half the room. The message later gets
        // whatever the title's measured height left.
        titleLines_ = linesIn(messageText_.empty() ? room : room / 2, titleFont());
        Size s = TextLayout::measure(titleText_, titleFont(), textWidth, titleLines_);
        title_ = {kAlertMargin, y, textWidth, s.height};
        y += s.height + (messageText_.empty() ? 0 : 4);
        room -= s.height;
    }
    if (!messageText_.empty()) {
        messageLines_ = linesIn(room, messageFont());
        Size s = TextLayout::measure(messageText_, messageFont(), textWidth, messageLines_);
        message_ = {kAlertMargin, y, textWidth, s.height};
        y += s.height;
    }
    for (std::size_t i = 0; i < fieldCount; ++i) {
        // The 16-point gap goes above the first field only.
        y += i == 0 ? 16 : 0;
        fields_.push_back({{kAlertMargin, y, textWidth, kFieldHeight}, view->textFieldAtIndex(i)});
        y += kFieldHeight;
    }
    // A 20-point gap separates the last text or field from the buttons.
    y += 20;

    auto add = [&](long index, Rect frame) {
        buttons_.push_back({index, frame, alert.buttonTitleAtIndex(index), index == cancel ? Role::Cancel : Role::Normal});
    };
    if (order.size() == 2) {
        add(order[0], {0, y, kAlertWidth / 2, kAlertButtonHeight});
        add(order[1], {kAlertWidth / 2, y, kAlertWidth / 2, kAlertButtonHeight});
        y += kAlertButtonHeight;
    } else {
        for (long index : order) {
            add(index, {0, y, kAlertWidth, kAlertButtonHeight});
            y += kAlertButtonHeight;
        }
    }
    // Centred on the screen: move everything from the box's corner to its place.
    Point origin{std::round((screen.width - kAlertWidth) / 2), std::round((screen.height - y) / 2)};
    // The box's height is the final y, so it fits its content. Its origin is rounded to whole
    // points; for example, a 320-wide screen gives x = 25.
    panels_.push_back({origin, Size{kAlertWidth, y}});
    auto move = [&](Rect& r) { r = r.offsetBy(origin.x, origin.y); };
    // An absent title or message keeps its default frame, shifted by the same offset.
    move(title_), move(message_);
    for (auto& b : buttons_) move(b.frame);
    for (auto& f : fields_) move(f.frame);
}

void AlertLayout::layOutSheet(const QueuedAlert& alert, Size screen) {
    sheet_ = true;
    titleText_ = alert.title();
    const double width = screen.width - 2 * kSheetMargin;
    const long cancel = alert.cancelButtonIndex();
    long destructive = -1;
    if (auto sheet = dynamic_cast<const ActionSheet*>(&alert)) destructive = sheet->destructiveButtonIndex();
    double bottom = screen.height - kSheetMargin;
    // The cancel button sits alone in its own panel at the bottom, and the choices' panel ends 8
    // points above it.
    if (cancel >= 0) {
        Rect frame{kSheetMargin, bottom - kSheetButtonHeight, width, kSheetButtonHeight};
        buttons_.push_back({cancel, frame, alert.buttonTitleAtIndex(cancel), Role::Cancel});
        panels_.push_back(frame);
        bottom = frame.y() - 8;
    }
    std::vector<ButtonArea> choices;
    for (long i = 0; i < static_cast<long>(alert.numberOfButtons()); ++i) {
        if (i == cancel) continue;
        // A button gets the Destructive role only when destructiveButtonIndex names it.
        choices.push_back({i, {}, alert.buttonTitleAtIndex(i), i == destructive ? Role::Destructive : Role::Normal});
    }
    double header = 0;
    // The title is measured with no line limit (0) and 16 points in from each side. The header
    // adds 14 points above it and 14 below.
    if (!titleText_.empty()) header = TextLayout::measure(titleText_, titleFont(), width - 32, 0).height + 28;
    // Example: bottom 490, no title and 3 choices of 57 points give top = 490 - 171 = 319.
    double top = bottom - header - kSheetButtonHeight * static_cast<double>(choices.size());
    // The choices panel is inserted at the front, so it comes before the cancel panel. With no
    // choices and no title, no such panel is added.
    if (!choices.empty() || header > 0) panels_.insert(panels_.begin(), Rect{kSheetMargin, top, width, bottom - top});
    if (header > 0) title_ = {kSheetMargin + 16, top + 14, width - 32, header - 28};
    double y = top + header;
    for (auto& c : choices) {
        c.frame = {kSheetMargin, y, width, kSheetButtonHeight};
        y += kSheetButtonHeight;
        buttons_.push_back(c);
    }
}

long AlertLayout::buttonAt(Point p) const {
    // Returns the alert's own button index, not the button's position in buttons_.
    for (const auto& b : buttons_)
        if (b.frame.contains(p)) return b.index;
    return -1;
}

std::shared_ptr<TextField> AlertLayout::fieldAt(Point p) const {
    for (const auto& f : fields_)
        if (f.frame.contains(p)) return f.field;
    // Null when no field's frame contains the point.
    return nullptr;
}

}  // namespace platform
