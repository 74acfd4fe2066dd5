#pragma once
#include <string>

#include "platform/ui/AttributedString.h"

class OrderModel;

// What the two order lists' cells show of a row, in one place.
class OrderCellText {
public:
    // "%@ 单收入 %@元": goods count and income.
    static std::string moneyText(const OrderModel& model);
    // "商家 %@".
    static std::string merchantText(const OrderModel& model);
    // The money text in the link blue, with "单收入" (or else "距离你：") in black.
    static platform::AttributedString getAttributedString(const std::string& text);
    // On systems 8.0 to 9.0 the money label keeps the nib's single colour.
    static bool colourMoneyLabel();
};
