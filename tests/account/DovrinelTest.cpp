// The sign-in calendar's month grid: where each day falls for months that start on every weekday,
// how tall a month of five and of six weeks is, which days are marked, and what the strip of
// weekday names reads.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "account/DateButton.h"
#include "account/Dovrinel.h"
#include "account/GradientView.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Window.h"
#include "tests/support/TestProcess.h"
#include "tests/support/UIDriver.h"

using namespace platform;
using testing::ElementsAre;

namespace {

// The calendar's width, from which the cell size above is derived.
constexpr double kWidth = 280;
// (280 - 10) / 7 - 1
constexpr double kCell = 270.0 / 7 - 1;

// A window whose root screen holds one calendar with the given marked days and first weekday;
// startDay 2 puts Monday first and 1 puts Sunday first, as the tests below show.
struct CalendarWorld {
    testing_support::TestProcess process;
    testing_support::UIDriver ui{process};
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<Dovrinel> calendar;

    explicit CalendarWorld(std::vector<std::string> days = {}, int startDay = 2) {
        auto screen = std::make_shared<ViewController>();
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        calendar = Dovrinel::withStartDay(startDay, std::move(days));
        calendar->setFrame({20, 140, kWidth, 400});
        screen->view()->addSubview(calendar);
        calendar->layoutIfNeeded();
    }
    void show(int year, int month) {
        // A noon date in mid-month names the month without sitting near either end of it.
        calendar->setMonthShowing(Calendar().dateFromComponents({year, month, 15, 12}));
        calendar->layoutIfNeeded();
    }
    // The day cells in the grid, by their day of the month.
    std::shared_ptr<DateButton> day(int d) const {
        // Only cells that have a superview count, so cells that are kept but not placed for this
        // month are skipped; a cell is found by its title.
        for (const auto& cell : calendar->dateButtons())
            if (cell->superview() && cell->currentTitle() == std::to_string(d)) return cell;
        return nullptr;
    }
    int shownDays() const {
        int n = 0;
        // Each placed cell adds one through the bool.
        for (const auto& cell : calendar->dateButtons()) n += cell->superview() != nullptr;
        return n;
    }
};

}  // namespace

TEST(SignCalendar, DayOneFallsInItsWeekdaysColumnWithMondayFirst) {
    struct Case {
        int year, month;
        int column;  // of day 1, Monday 0 .. Sunday 6
        int weeks;
        int days;
    };
    // Day 1 falls on each weekday from Monday to Sunday in turn; June 2025 starts on a Sunday and
    // needs six weeks, and February 2021 starts on a Monday with 28 days, so it fills exactly
    // four.
    for (const Case& c : {Case{2025, 9, 0, 5, 30}, Case{2025, 7, 1, 5, 31}, Case{2025, 10, 2, 5, 31},
                          Case{2025, 5, 3, 5, 31}, Case{2025, 8, 4, 5, 31}, Case{2025, 11, 5, 5, 30},
                          Case{2025, 6, 6, 6, 30}, Case{2021, 2, 0, 4, 28}}) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        CalendarWorld w;
        w.show(c.year, c.month);
        ASSERT_TRUE(w.day(1));
        // A column is one cell plus a 1-point gap: Wednesday, column 2, sits at 2 × 270 / 7 ≈
        // 77.14.
        EXPECT_NEAR(w.day(1)->frame().x(), c.column * (kCell + 1), 1e-9);
        // The first row sits below the 22-point weekday strip, plus 1.
        EXPECT_NEAR(w.day(1)->frame().y(), 22 + 1, 1e-9);
        EXPECT_NEAR(w.day(1)->frame().width(), kCell, 1e-9);
        EXPECT_EQ(w.shownDays(), c.days);
        // The last day closes the last week.
        EXPECT_NEAR(w.day(c.days)->frame().y(), (c.weeks - 1) * (kCell + 1) + 23, 1e-9);
        // The grid is one row of 270 / 7 per week plus the 22-point strip, and the calendar adds 5
        // + 44 more; a five-week month gives 192.857 + 22 + 49 = 263.857.
        const double grid = c.weeks * (kCell + 1) + 22;
        EXPECT_NEAR(w.calendar->calendarContainer()->frame().height(), grid, 1e-9);
        EXPECT_NEAR(w.calendar->frame().height(), grid + 5 + 44, 1e-9);
        EXPECT_EQ(w.calendar->frame().width(), kWidth);
        EXPECT_EQ(w.calendar->calendarContainer()->frame().x(), 5);
    }
}

TEST(SignCalendar, ASixWeekMonthIsOneRowTaller) {
    CalendarWorld w;
    w.show(2025, 5);
    const double five = w.calendar->frame().height();
    EXPECT_NEAR(five, 263.857, 1e-3);
    w.show(2025, 6);
    // June 2025 needs a sixth week, so the calendar is exactly one row of 270 / 7 ≈ 38.571 taller.
    EXPECT_NEAR(w.calendar->frame().height() - five, kCell + 1, 1e-9);
}

TEST(SignCalendar, SundayFirstPutsASundayInTheFirstColumn) {
    // June 1, 2025 is a Sunday, so with Sunday first it lands in column 0.
    CalendarWorld w({}, 1);
    w.show(2025, 6);
    EXPECT_EQ(w.day(1)->frame().x(), 0);
    EXPECT_THAT(w.calendar->getDaysOfTheWeek(), ElementsAre("周日", "周一", "周二", "周三", "周四", "周五", "周六"));
}

TEST(SignCalendar, WeekdayNamesStartOnTheFirstWeekdayUpperCased) {
    CalendarWorld zh;
    EXPECT_THAT(zh.calendar->getDaysOfTheWeek(), ElementsAre("周一", "周二", "周三", "周四", "周五", "周六", "周日"));
    EXPECT_EQ(zh.calendar->dayOfWeekLabels()[6]->text(), "周日");
    // Labels sit at 1 + column × (kCell + 1), so the second one is at 1 + 270 / 7 ≈ 39.571.
    EXPECT_NEAR(zh.calendar->dayOfWeekLabels()[1]->frame().x(), 1 + kCell + 1, 1e-9);

    // The language is switched before a second calendar is built, so its names come out in
    // English, upper-cased.
    testing_support::TestProcess process;
    Device::current()->setLanguage("en");
    auto calendar = Dovrinel::withStartDay(2, std::vector<std::string>{});
    EXPECT_THAT(calendar->getDaysOfTheWeek(), ElementsAre("MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"));
}

TEST(SignCalendar, GivenDaysAreMarkedInAnyMonthOthersKeepTheDefaultLook) {
    // "05" still marks day 5 despite its leading zero; "x" and "40" are given as well, and the
    // sampled days show they mark nothing.
    CalendarWorld w({"05", "12", "x", "40"});
    w.show(2025, 2);
    for (int d : {5, 12}) {
        // A marked cell swaps the default grey fill and dark title for the blue fill and light
        // title.
        EXPECT_EQ(w.day(d)->backgroundColor(), Color::rgb255(136, 182, 219)) << d;
        EXPECT_EQ(w.day(d)->titleColorForState(ControlStateNormal), Color::rgb255(242, 242, 242)) << d;
    }
    for (int d : {1, 4, 6, 28}) {
        EXPECT_EQ(w.day(d)->backgroundColor(), Color::rgb255(242, 242, 242)) << d;
        EXPECT_EQ(w.day(d)->titleColorForState(ControlStateNormal), Color::rgb255(57, 59, 64)) << d;
    }
}

TEST(SignCalendar, TheDefaultStyle) {
    CalendarWorld w;
    auto& c = *w.calendar;
    EXPECT_EQ(c.backgroundColor(), Color::clear());
    EXPECT_EQ(c.dayOfWeekFont(), Font::boldSystemFont(12));
    EXPECT_EQ(c.dayOfWeekTextColor(), Color::whiteLevel(0.6));
    EXPECT_THAT(c.daysHeader()->layer().gradientColors(), ElementsAre(Color::white(), Color::rgb255(204, 207, 213)));
    EXPECT_EQ(c.dateFont(), Font::boldSystemFont(16));
    EXPECT_EQ(c.dateBorderColor(), Color::rgb255(218, 225, 230));
    EXPECT_EQ(c.calendarContainer()->layer().cornerRadius(), 4);
    EXPECT_TRUE(c.calendarContainer()->clipsToBounds());
}

TEST(SignCalendar, DayCellsTakeNoTouches) {
    CalendarWorld w;
    // Layout goes through the driver first, so the cell has its on-screen place before the tap is
    // aimed at it.
    w.ui.layout();
    auto cell = w.day(10);
    ASSERT_TRUE(cell);
    // The tap lands at the cell's centre in window coordinates, yet no date becomes selected.
    w.ui.tapAt(cell->convertPointToView(cell->bounds().center(), nullptr));
    EXPECT_FALSE(w.calendar->selectedDate());
}

TEST(SignCalendar, MonthStepsForwardAndBack) {
    CalendarWorld w;
    w.show(2025, 1);
    // Stepping wraps across years: two months back from February 2025 is December 2024.
    w.calendar->moveCalendarToNextMonth();
    EXPECT_EQ(Calendar().components(w.calendar->monthShowing()).month, 2);
    w.calendar->moveCalendarToPreviousMonth();
    w.calendar->moveCalendarToPreviousMonth();
    EXPECT_EQ(Calendar().components(w.calendar->monthShowing()).month, 12);
    EXPECT_EQ(Calendar().components(w.calendar->monthShowing()).year, 2024);
}
