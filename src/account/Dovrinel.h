#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class DateButton;
class Dovrinel;
class GradientView;

class DovrinelDelegate {
public:
    virtual ~DovrinelDelegate() = default;
    virtual void calendarDidSelectDate(Dovrinel& calendar, double date) = 0;
};

// The sign-in screen's month calendar: one month as a read-only grid of day cells under a strip
// of weekday names, with the days it is given marked. Rows start on `calendarStartDay` (1 Sunday,
// 2 Monday); the first week of a month is the one that holds its first day. It shows the month of
// the moment it was made. It has no title line and no month buttons: those fields stay empty and
// what is sent to them does nothing.
class Dovrinel : public platform::View {
public:
    static constexpr int kDayCells = 43;
    static constexpr double kHeaderHeight = 22;
    static constexpr double kDefaultCellWidth = 43;

    // initWithStartDay:SelectDays: (a 320 by 320 calendar at the origin), init (Sunday first, no
    // days) and initWithStartDay:frame:.
    static std::shared_ptr<Dovrinel> withStartDay(int startDay, std::vector<std::string> selectDays);
    static std::shared_ptr<Dovrinel> make();
    static std::shared_ptr<Dovrinel> withStartDay(int startDay, platform::Rect frame);

    std::string className() const override { return "Dovrinel"; }

    int calendarStartDay() const { return calendarStartDay_; }
    const std::vector<std::string>& selectedDayArray() const { return selectedDayArray_; }
    double monthShowing() const { return monthShowing_; }
    void setMonthShowing(double date);
    void moveCalendarToNextMonth();
    void moveCalendarToPreviousMonth();
    double cellWidth() const { return cellWidth_; }
    std::optional<double> selectedDate() const { return selectedDate_; }
    std::weak_ptr<DovrinelDelegate> delegate;

    std::shared_ptr<platform::View> calendarContainer() const { return calendarContainer_; }
    std::shared_ptr<GradientView> daysHeader() const { return daysHeader_; }
    const std::vector<std::shared_ptr<platform::Label>>& dayOfWeekLabels() const { return dayOfWeekLabels_; }
    const std::vector<std::shared_ptr<DateButton>>& dateButtons() const { return dateButtons_; }

    void layoutSubviews() override;
    platform::Rect calculateDayCellFrame(double date) const;
    void dateButtonPressed(const std::shared_ptr<DateButton>& sender);

    // ---- calendar helpers (dates are seconds since 1970, in the device's time zone)
    double firstDayOfMonthContainingDate(double date) const;
    // The locale's short weekday names from the first weekday on, upper-cased.
    std::vector<std::string> getDaysOfTheWeek() const;
    int dayOfWeekForDate(double date) const;  // 1 = Sunday ... 7
    bool dateIsToday(double date) const;
    int weekNumberInMonthForDate(double date) const;
    int numberOfWeeksInMonthContainingDate(double date) const;
    bool dateIsInMonthShowing(double date) const;
    double nextDay(double date) const;

    // ---- style
    // A copy of a named picture painted in `color` through the picture's own shape.
    static platform::Image imageNamedWithColor(const std::string& name, const platform::Color& color);
    void setDefaultStyle();
    void setTitleFont(const platform::Font& font);
    void setTitleColor(const platform::Color& color);
    void setButtonColor(const platform::Color& color);
    void setInnerBorderColor(const platform::Color& color);
    void setDayOfWeekFont(const platform::Font& font);
    std::optional<platform::Font> dayOfWeekFont() const;
    void setDayOfWeekTextColor(const platform::Color& color);
    std::optional<platform::Color> dayOfWeekTextColor() const;
    void setDayOfWeekBottomColor(const platform::Color& bottom, const platform::Color& top);
    void setDateFont(const platform::Font& font);
    std::optional<platform::Font> dateFont() const;
    void setDateTextColor(const platform::Color& color);
    std::optional<platform::Color> dateTextColor() const;
    void setDateBackgroundColor(const platform::Color& color);
    std::optional<platform::Color> dateBackgroundColor() const;
    void setDateBorderColor(const platform::Color& color);
    std::optional<platform::Color> dateBorderColor() const;
    platform::Color selectedDateTextColor = platform::Color::white();
    platform::Color selectedDateBackgroundColor = platform::Color::white();
    platform::Color currentDateTextColor = platform::Color::white();
    platform::Color currentDateBackgroundColor = platform::Color::white();

    Dovrinel() = default;

private:
    void initWithFrame(platform::Rect frame);
    bool isSelectedDay(int day) const;

    int calendarStartDay_ = 1;
    std::vector<std::string> selectedDayArray_;
    double monthShowing_ = 0;
    double cellWidth_ = kDefaultCellWidth;
    std::optional<double> selectedDate_;
    std::shared_ptr<platform::View> calendarContainer_;
    std::shared_ptr<GradientView> daysHeader_;
    std::vector<std::shared_ptr<platform::Label>> dayOfWeekLabels_;
    std::vector<std::shared_ptr<DateButton>> dateButtons_;
    // Absent in this calendar; kept so that what is sent to them has nowhere to go.
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Button> prevButton_, nextButton_;
    std::shared_ptr<platform::View> highlight_;
};
