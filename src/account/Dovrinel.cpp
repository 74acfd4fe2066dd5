/*
 * Draws a month as a grid of day buttons under a gradient header of weekday names. Each factory
 * sets the start day (and, for one of them, the selected days) before initWithFrame builds the
 * container, header, labels and cells. The shown month is held in monthShowing_. layoutSubviews
 * sizes the view from its width, works out the cell width, removes every cell, and re-adds only
 * the shown month's days at the frames calculateDayCellFrame gives. Style setters write straight
 * to the existing labels and cells, and getters read back the last one. titleLabel_, prevButton_
 * and nextButton_ are only touched when set.
 */
#include "account/Dovrinel.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>

#include "account/DateButton.h"
#include "account/GradientView.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"

using platform::Color;
using platform::Rect;

namespace {

// The seconds the month change steps back past the first day of the shown month.
constexpr double kIntoPreviousMonth = 100000;

}  // namespace

// The start day and selected days are set before initWithFrame, which names the weekday labels
// from calendarStartDay_. The 320 by 320 frame is only a starting size, since each layout resets
// the height.
std::shared_ptr<Dovrinel> Dovrinel::withStartDay(int startDay, std::vector<std::string> selectDays) {
    auto calendar = std::make_shared<Dovrinel>();
    calendar->calendarStartDay_ = startDay;
    calendar->selectedDayArray_ = std::move(selectDays);
    calendar->initWithFrame({0, 0, 320, 320});
    return calendar;
}

// Start day 1 is Sunday in the weekday numbering used below, and no days are selected.
std::shared_ptr<Dovrinel> Dovrinel::make() { return withStartDay(1, std::vector<std::string>{}); }

// This overload leaves selectedDayArray_ empty, so no day is highlighted.
std::shared_ptr<Dovrinel> Dovrinel::withStartDay(int startDay, Rect frame) {
    auto calendar = std::make_shared<Dovrinel>();
    calendar->calendarStartDay_ = startDay;
    calendar->initWithFrame(frame);
    return calendar;
}

void Dovrinel::initWithFrame(Rect frame) {
    setFrame(frame);
    // The default cell width holds only until the first layout computes one from the view's width.
    cellWidth_ = kDefaultCellWidth;

    calendarContainer_ = std::make_shared<platform::View>();
    calendarContainer_->layer().setBorderWidth(1);
    calendarContainer_->layer().setBorderColor(Color::black());
    calendarContainer_->layer().setCornerRadius(4);
    calendarContainer_->setClipsToBounds(true);
    calendarContainer_->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                            platform::AutoresizingFlexibleTopMargin);
    addSubview(calendarContainer_);

    daysHeader_ = std::make_shared<GradientView>();
    daysHeader_->setAutoresizingMask(platform::AutoresizingFlexibleWidth | platform::AutoresizingFlexibleBottomMargin);
    calendarContainer_->addSubview(daysHeader_);

    // There are seven labels, one for each name getDaysOfTheWeek returns, already ordered from the
    // start day.
    for (const auto& name : getDaysOfTheWeek()) {
        auto label = std::make_shared<platform::Label>();
        label->setText(name);
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setBackgroundColor(Color::clear());
        label->setShadowColor(Color::white());
        label->setShadowOffset({0, 1});
        dayOfWeekLabels_.push_back(label);
        calendarContainer_->addSubview(label);
    }

    for (int i = 0; i < kDayCells; ++i) {
        auto cell = std::make_shared<DateButton>();
        // Each cell is titled with its index until a layout gives it a date.
        cell->setTitle(platform::format("%d", i), platform::ControlStateNormal);
        cell->addTarget(self<Dovrinel>(), &Dovrinel::dateButtonPressed, platform::ControlEventTouchUpInside);
        dateButtons_.push_back(cell);
    }

    // The month starts at the current time, but the title is not set here, because setMonthShowing
    // is not called.
    monthShowing_ = platform::now();
    // This runs after the labels and cells exist, because the style setters walk those lists.
    setDefaultStyle();
    setNeedsLayout();
}

// ---- the month -------------------------------------------------------------------------------

void Dovrinel::setMonthShowing(double date) {
    monthShowing_ = date;
    if (titleLabel_) titleLabel_->setText(platform::DateFormatter::format(date, "yyyy-MM"));
    setNeedsLayout();
}

// The calendar's month arithmetic moves to the next month.
void Dovrinel::moveCalendarToNextMonth() { setMonthShowing(platform::Calendar().addMonths(monthShowing_, 1)); }

// Stepping 100000 s (one day and about 3.8 hours) back from the first day lands late on the
// previous month's last day or the day before it. For example, 1 March 00:00 becomes 27 February
// 20:13:20. Any day of that month works, since layout starts again from its first day.
void Dovrinel::moveCalendarToPreviousMonth() {
    setMonthShowing(firstDayOfMonthContainingDate(monthShowing_) - kIntoPreviousMonth);
}

bool Dovrinel::isSelectedDay(int day) const {
    // Each string is read as a number and compared with the day of the month only, so the same day
    // numbers are highlighted in every month shown.
    for (const auto& text : selectedDayArray_)
        if (platform::intValue(platform::Json(text)) == day) return true;
    return false;
}

void Dovrinel::layoutSubviews() {
    View::layoutSubviews();
    const double width = frame().width();
    // The 5-point margins on each side are taken off, and the rest is split into 7 columns with a
    // 1-point gap after each. For a width of 320, (320 - 10) / 7 - 1 ≈ 43.29.
    cellWidth_ = (width - 10) / 7 - 1;
    const int weeks = numberOfWeeksInMonthContainingDate(monthShowing_);
    // There is one row of cellWidth_ + 1 per week, plus the header; the view itself is given 5 +
    // 44 more points below the grid.
    const double height = weeks * (cellWidth_ + 1) + kHeaderHeight;
    setFrame({frame().x(), frame().y(), width, height + 5 + 44});
    calendarContainer_->setFrame({5, 0, width - 10, height});
    daysHeader_->setFrame({0, 0, calendarContainer_->frame().width(), kHeaderHeight});

    double x = 1;
    for (const auto& label : dayOfWeekLabels_) {
        label->setFrame({x, 0, cellWidth_, kHeaderHeight});
        x = label->frame().maxX() + 1;
    }

    // Every cell is taken out first, so cells left over from a longer month do not stay on screen.
    for (const auto& cell : dateButtons_) cell->removeFromSuperview();
    const platform::Calendar calendar;
    double date = firstDayOfMonthContainingDate(monthShowing_);
    for (const auto& cell : dateButtons_) {
        // The loop stops at the first date outside the shown month, or when the cells run out.
        if (!dateIsInMonthShowing(date)) break;
        cell->setUserInteractionEnabled(false);
        cell->setDate(date);
        // The highlight is chosen by the cell's day of the month, through isSelectedDay.
        if (isSelectedDay(calendar.components(date).day)) {
            cell->setBackgroundColor(selectedDateBackgroundColor);
            cell->setTitleColor(selectedDateTextColor, platform::ControlStateNormal);
        }
        cell->setFrame(calculateDayCellFrame(date));
        calendarContainer_->addSubview(cell);
        // One calendar day is added, not a fixed number of seconds.
        date = nextDay(date);
    }
}

Rect Dovrinel::calculateDayCellFrame(double date) const {
    // The weekday (1 is Sunday, 7 is Saturday) is shifted so that the start day falls in column 0,
    // and adding 8 keeps the value positive. With start day 2, a Monday gives (2-1-2+8)%7 = 0 and
    // a Sunday gives (1-1-2+8)%7 = 6.
    const int column = (dayOfWeekForDate(date) - 1 - calendarStartDay_ + 8) % 7;
    // Rows start one point below the header, one cell and a 1-point gap apart.
    const int row = weekNumberInMonthForDate(date) - 1;
    return {column * (cellWidth_ + 1), row * (cellWidth_ + 1) + daysHeader_->frame().maxY() + 1, cellWidth_,
            cellWidth_};
}

void Dovrinel::dateButtonPressed(const std::shared_ptr<DateButton>& sender) {
    // The date is recorded and the delegate told before the relayout is asked for.
    selectedDate_ = sender->date();
    if (auto d = delegate.lock()) d->calendarDidSelectDate(*this, sender->date());
    setNeedsLayout();
}

// ---- calendar helpers ------------------------------------------------------------------------

double Dovrinel::firstDayOfMonthContainingDate(double date) const {
    // The date's components are kept, with the day set to 1.
    const platform::Calendar calendar;
    auto c = calendar.components(date);
    c.day = 1;
    return calendar.dateFromComponents(c);
}

std::vector<std::string> Dovrinel::getDaysOfTheWeek() const {
    UErrorCode status = U_ZERO_ERROR;
    // The locale comes from the device's language. The status is reset after the lookup, since ICU
    // calls return at once when handed a failed status.
    const icu::Locale locale = icu::Locale::forLanguageTag(platform::Device::current()->language(), status);
    status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    int32_t count = 0;
    // If the symbols fail, names stays null and the seven entries are empty strings.
    const icu::UnicodeString* names = U_SUCCESS(status) ? symbols.getShortWeekdays(count) : nullptr;
    std::vector<std::string> out;
    for (int i = 0; i < 7; ++i) {
        // ICU counts weekdays from 1 (Sunday), as the phone does.
        const int weekday = (calendarStartDay_ - 1 + i) % 7 + 1;
        std::string name;
        // The name is copied before toUpper, which changes the string in place, while the symbols
        // are read-only.
        if (names && weekday < count) icu::UnicodeString(names[weekday]).toUpper(locale).toUTF8String(name);
        out.push_back(name);
    }
    return out;
}

int Dovrinel::dayOfWeekForDate(double date) const { return platform::Calendar().weekday(date); }

bool Dovrinel::dateIsToday(double date) const { return platform::Calendar().isSameDay(date, platform::now()); }

int Dovrinel::weekNumberInMonthForDate(double date) const {
    const platform::Calendar calendar;
    // lead is the number of empty cells before the first day in the first row. For a month that
    // starts on a Wednesday (4) with start day 1, lead is 3, and day 10 lands in row (9 + 3) / 7 +
    // 1 = 2.
    const int lead = (dayOfWeekForDate(firstDayOfMonthContainingDate(date)) - calendarStartDay_ + 7) % 7;
    return (calendar.components(date).day - 1 + lead) / 7 + 1;
}

int Dovrinel::numberOfWeeksInMonthContainingDate(double date) const {
    const platform::Calendar calendar;
    const int lead = (dayOfWeekForDate(firstDayOfMonthContainingDate(date)) - calendarStartDay_ + 7) % 7;
    // The week count rounds (days + lead) up to whole weeks: 31 days with lead 3 gives (31 + 3 +
    // 6) / 7 = 5.
    return (calendar.daysInMonth(date) + lead + 6) / 7;
}

bool Dovrinel::dateIsInMonthShowing(double date) const {
    const platform::Calendar calendar;
    // Only the month number is compared; the layout loop reaches dates by stepping from the first
    // day, so it stops when the month changes.
    return calendar.components(date).month == calendar.components(monthShowing_).month;
}

double Dovrinel::nextDay(double date) const { return platform::Calendar().addDays(date, 1); }

// ---- style -----------------------------------------------------------------------------------

platform::Image Dovrinel::imageNamedWithColor(const std::string& name, const Color& color) {
    const platform::Image picture = platform::Image::named(name);
    auto source = picture.bitmap();
    // The picture is returned untinted when it has no bitmap or a new bitmap can't be made.
    if (!source) return picture;
    auto tinted = platform::Bitmap::create(source->width(), source->height());
    if (!tinted) return picture;
    tinted->draw([&](cairo_t* cr) {
        cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
        // The colour is painted through the source's alpha, so the shape stays and every visible
        // pixel takes the colour. The original scale is kept.
        cairo_mask_surface(cr, source->surface(), 0, 0);
    });
    return platform::Image::withBitmap(tinted, picture.scale());
}

void Dovrinel::setDefaultStyle() {
    setBackgroundColor(Color::clear());
    setTitleColor(Color::white());
    setTitleFont(platform::Font::boldSystemFont(17));
    setDayOfWeekFont(platform::Font::boldSystemFont(12));
    setDayOfWeekTextColor(Color::whiteLevel(0.6));
    // The day-of-week header is a gradient whose bottom colour is given first.
    setDayOfWeekBottomColor(Color::rgb255(204, 207, 213), Color::white());
    setDateFont(platform::Font::boldSystemFont(16));
    setDateTextColor(Color::rgb255(57, 59, 64));
    setDateBackgroundColor(Color::rgb255(242, 242, 242));
    setDateBorderColor(Color::rgb255(218, 225, 230));
    selectedDateTextColor = Color::rgb255(242, 242, 242);
    selectedDateBackgroundColor = Color::rgb255(136, 182, 219);
    currentDateTextColor = Color::rgb255(242, 242, 242);
    currentDateBackgroundColor = Color::lightGray();
}

void Dovrinel::setTitleFont(const platform::Font& font) {
    // Without a title label, the title font and colour setters do nothing.
    if (titleLabel_) titleLabel_->setFont(font);
}

void Dovrinel::setTitleColor(const Color& color) {
    if (titleLabel_) titleLabel_->setTextColor(color);
}

void Dovrinel::setButtonColor(const Color& color) {
    if (prevButton_) prevButton_->setImage(imageNamedWithColor("left_arrow.png", color), platform::ControlStateNormal);
    if (nextButton_) nextButton_->setImage(imageNamedWithColor("right_arrow.png", color), platform::ControlStateNormal);
}

void Dovrinel::setInnerBorderColor(const Color& color) { calendarContainer_->layer().setBorderColor(color); }

void Dovrinel::setDayOfWeekFont(const platform::Font& font) {
    for (const auto& label : dayOfWeekLabels_) label->setFont(font);
}

std::optional<platform::Font> Dovrinel::dayOfWeekFont() const {
    if (dayOfWeekLabels_.empty()) return std::nullopt;
    // The getters read the last label or cell, which the setters make the same as the rest; they
    // return none while there are none.
    return dayOfWeekLabels_.back()->font();
}

void Dovrinel::setDayOfWeekTextColor(const Color& color) {
    for (const auto& label : dayOfWeekLabels_) label->setTextColor(color);
}

std::optional<Color> Dovrinel::dayOfWeekTextColor() const {
    if (dayOfWeekLabels_.empty()) return std::nullopt;
    return dayOfWeekLabels_.back()->textColor();
}

// The gradient takes its colours top first, so the two arguments swap order here.
void Dovrinel::setDayOfWeekBottomColor(const Color& bottom, const Color& top) { daysHeader_->setColors({top, bottom}); }

void Dovrinel::setDateFont(const platform::Font& font) {
    for (const auto& cell : dateButtons_) cell->titleLabel()->setFont(font);
}

std::optional<platform::Font> Dovrinel::dateFont() const {
    if (dateButtons_.empty()) return std::nullopt;
    return dateButtons_.back()->titleLabel()->font();
}

void Dovrinel::setDateTextColor(const Color& color) {
    for (const auto& cell : dateButtons_) cell->setTitleColor(color, platform::ControlStateNormal);
}

std::optional<Color> Dovrinel::dateTextColor() const {
    if (dateButtons_.empty()) return std::nullopt;
    return dateButtons_.back()->titleColorForState(platform::ControlStateNormal);
}

void Dovrinel::setDateBackgroundColor(const Color& color) {
    for (const auto& cell : dateButtons_) cell->setBackgroundColor(color);
}

std::optional<Color> Dovrinel::dateBackgroundColor() const {
    if (dateButtons_.empty()) return std::nullopt;
    return dateButtons_.back()->backgroundColor();
}

// The container's background shows through the 1-point gaps between cells, and that is what draws
// the lines between dates; the outer border is its layer's border.
void Dovrinel::setDateBorderColor(const Color& color) { calendarContainer_->setBackgroundColor(color); }

std::optional<Color> Dovrinel::dateBorderColor() const { return calendarContainer_->backgroundColor(); }
