/*
 * Stores a day cell's date and titles it with its day.
 */
#include "account/DateButton.h"

#include "platform/foundation/DateFormatter.h"

void DateButton::setDate(double date) {
    date_ = date;
    setTitle(platform::DateFormatter::format(date, "d"), platform::ControlStateNormal);
}
