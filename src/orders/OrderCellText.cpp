/*
 * Builds the strings an order row's cells show from an OrderModel: a count-and-income line, a
 * merchant line, and a coloured form of a money text, where the label text in the middle is turned
 * black. colourMoneyLabel tells the caller whether to use that coloured form on the running
 * system.
 */
#include "orders/OrderCellText.h"

#include "orders/OrderModel.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"

std::string OrderCellText::moneyText(const OrderModel& model) {
    return platform::format("%@ 单收入 %@元", model.orderCount, model.inCome);
}

std::string OrderCellText::merchantText(const OrderModel& model) {
    return platform::format("商家 %@", model.merchant.value_or(""));
}

platform::AttributedString OrderCellText::getAttributedString(const std::string& text) {
    platform::AttributedString attributed(text);
    attributed.addForegroundColor(platform::Color::rgba(0, 122.0 / 255.0, 1.0, 1.0),
                                  platform::TextRange{0, attributed.length()});
    auto black = platform::rangeOfString(text, "单收入");
    // If "单收入" is not in the text, "距离你：" is tried instead. When neither is found, the whole text
    // stays blue.
    if (!black.found()) black = platform::rangeOfString(text, "距离你：");
    if (black.found()) attributed.addForegroundColor(platform::Color::black(), black);
    return attributed;
}

bool OrderCellText::colourMoneyLabel() {
    const double version = platform::Device::current()->systemVersionNumber();
    // The range is closed at both ends, so 8.0, 8.4 and 9.0 give false, while 7.1 and 9.1 give
    // true.
    return !(version >= 8.0 && version <= 9.0);
}
