#pragma once
#include "platform/ui/Button.h"

// A day cell of the sign-in calendar: it holds its date and shows the day of the month.
class DateButton : public platform::Button {
public:
    std::string className() const override { return "DateButton"; }

    double date() const { return date_; }
    // Stores the date (seconds since 1970) and shows its day of the month ("d").
    void setDate(double date);

private:
    double date_ = 0;
};
