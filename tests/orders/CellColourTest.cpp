// The money line of both order cells: blue with "单收入" in black, except on systems 8.0 to 9.0,
// where it keeps the nib's one colour.
#include <gtest/gtest.h>

#include "orders/LongDistanceOrderCell.h"
#include "orders/OrderCellText.h"
#include "orders/OrderHallCell.h"
#include "orders/OrderModel.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Nib.h"
#include "tests/support/TestProcess.h"

namespace {

// Loads the nib and takes its last object as the cell. The cast gives null when that object is of
// another type.
template <class Cell>
std::shared_ptr<Cell> load(const char* nib) {
    return std::dynamic_pointer_cast<Cell>(platform::Nib::loadNibNamed(nib).back());
}

}  // namespace

TEST(OrderCellColour, MoneyLineBySystemVersionInBothLists) {
    testing_support::TestProcess app;
    // Both nibs are registered before any cell is loaded from them.
    OrderHallCell::registerNib();
    LongDistanceOrderCell::registerNibs();
    OrderModel model;
    // Two orders at 6.5 make the text "2 单收入 6.5元".
    model.setValueToModel({{"order_total", 2}, {"server_price", "6.5"}});

    const platform::Color blue = platform::Color::rgba(0, 122.0 / 255, 1, 1);
    struct Case {
        const char* version;
        bool coloured;
    };
    // The cases sit on both edges of the plain range, 8.0 to 9.0 inclusive.
    const Case cases[] = {{"7.1", true}, {"7.9", true}, {"8.0", false}, {"8.4", false},
                          {"9.0", false}, {"9.1", true}, {"9.3", true}, {"10.0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The version is set before the cells are loaded and filled, so each case builds new cells
        // under its own version.
        platform::Device::current()->setSystemVersion(c.version);
        auto hallCell = load<OrderHallCell>(OrderHallCell::kNibName);
        hallCell->setValueToInterfaceWithModel(model);
        auto farCell = load<LongDistanceOrderCell>(LongDistanceOrderCell::kNibName);
        farCell->setValueToInterfaceWithModel(model);
        for (const auto& label : {hallCell->moneyLabel, farCell->moneyLabel}) {
            EXPECT_EQ(label->text(), "2 单收入 6.5元");
            // The plain versions leave the label without attributed text, keeping the nib's
            // colour.
            EXPECT_EQ(label->attributedText().has_value(), c.coloured);
            if (!c.coloured) continue;
            // In "2 单收入 6.5元", indices 2 to 4 are the black words and indices 0 and 5 sit on
            // either side of them.
            EXPECT_EQ(label->colorAtIndex(0), blue);                          // "2"
            EXPECT_EQ(label->colorAtIndex(2), platform::Color::black());      // "单"
            EXPECT_EQ(label->colorAtIndex(4), platform::Color::black());      // "入"
            EXPECT_EQ(label->colorAtIndex(5), blue);                          // " "
        }
    }
}

TEST(OrderCellColour, WithoutTheIncomeWordsTheDistanceWordsTurnBlack) {
    // Characters 0 to 3 are "距离你：". Index 4 is the digit 3, which stays blue.
    auto text = OrderCellText::getAttributedString("距离你：3公里");
    EXPECT_EQ(text.attributesAtIndex(0).foregroundColor, platform::Color::black());
    EXPECT_EQ(text.attributesAtIndex(3).foregroundColor, platform::Color::black());
    EXPECT_EQ(text.attributesAtIndex(4).foregroundColor, platform::Color::rgba(0, 122.0 / 255, 1, 1));
    // Text with neither the income words nor the distance words is blue throughout.
    auto plain = OrderCellText::getAttributedString("其他");
    EXPECT_EQ(plain.attributesAtIndex(1).foregroundColor, platform::Color::rgba(0, 122.0 / 255, 1, 1));
}
