/*
 * Fills a table with a fixed number of order-like cards. Each card has an address, a distance, a
 * fee and a state button, and every value is derived from the row index. OrderRows is both the
 * table's data source and its delegate. makeTable registers makeCell as the factory for the
 * "OrderRow" identifier and hands the table the same OrderRows. tableViewCellForRowAtIndexPath
 * then dequeues those cells and finds their parts by tags 1 to 4, which makeCell assigns.
 */
#pragma once
#include <memory>
#include <string>

#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace render_test {

// A table of rows shaped like the order hall's (address, distance, fee, a state button), for the
// render tests and the frame benchmark: the platform's part of a hall frame, without the app.
class OrderRows : public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 110;

    // The count is fixed here and is returned for any section.
    explicit OrderRows(long count) : count_(count) {}

    // A table over the screen below the bars, filled with the rows.
    static std::shared_ptr<platform::TableView> makeTable(const std::shared_ptr<OrderRows>& rows, platform::Rect frame) {
        auto table = std::make_shared<platform::TableView>(frame);
        table->setBackgroundColor(platform::Color::rgb255(238, 238, 238));
        table->setRowHeight(kRowHeight);
        table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
        // Cells come only from makeCell, so every dequeued "OrderRow" cell carries the tagged
        // labels and button that the filling code casts to.
        table->registerClass("OrderRow", [](const std::string& id) { return makeCell(id); });
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
        return table;
    }

    long tableViewNumberOfRowsInSection(const std::shared_ptr<platform::TableView>&, long) override { return count_; }

    // A dequeued cell may be one reused from another row, so every tagged part is set again on
    // each call, the button's enabled state included.
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                                                           const platform::IndexPath& ip) override {
        using platform::format;
        auto cell = table->dequeueReusableCellWithIdentifier("OrderRow", ip);
        auto content = cell->contentView();
        label(*content, 1)->setText(format("成都市锦江区春熙路%ld号 第%ld单", ip.row + 1, ip.row + 1));
        // Row 3 gives 0.35 + 3 × 0.17 = 0.86, shown as "距你0.86公里". Row 0 gives 0.35.
        label(*content, 2)->setText(format("距你%.2f公里", 0.35 + ip.row * 0.17));
        // The fee cycles from 5 to 11. Row 9 gives 5 + 9 % 7 = 7, shown as "¥7.00".
        label(*content, 3)->setText(format("配送费 ¥%ld.00", 5 + ip.row % 7));
        auto button = std::static_pointer_cast<platform::Button>(content->viewWithTag(4));
        // Rows 2, 5, 8 and so on are disabled, so they show the disabled title and the disabled
        // background.
        button->setEnabled(ip.row % 3 != 2);
        return cell;
    }

private:
    static std::shared_ptr<platform::Label> label(platform::View& content, int tag) {
        return std::static_pointer_cast<platform::Label>(content.viewWithTag(tag));
    }

    static std::shared_ptr<platform::TableViewCell> makeCell(const std::string& id) {
        using namespace platform;
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
        cell->setFrame({0, 0, 320, kRowHeight});
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto content = cell->contentView();
        // The card is inset 8 points on the left, top and right (8 + 304 + 8 = 320) and ends at
        // 110, the row's bottom. The next card starts 8 points into its own row, which leaves an
        // 8-point gap between cards.
        auto card = std::make_shared<View>(Rect{8, 8, 304, kRowHeight - 8});
        card->setBackgroundColor(Color::white());
        card->layer().setCornerRadius(4);
        content->addSubview(card);
        // The lambda captures content by reference, so it is only valid while makeCell runs.
        auto add = [&](int tag, Rect frame, Font font, Color color) {
            auto l = std::make_shared<Label>(frame);
            l->setTag(tag);
            l->setFont(font);
            l->setTextColor(color);
            content->addSubview(l);
        };
        add(1, {18, 16, 284, 21}, Font::boldSystemFont(16), Color::rgb255(51, 51, 51));
        add(2, {18, 44, 140, 18}, Font::systemFont(13), Color::rgb255(255, 128, 0));
        add(3, {18, 70, 140, 18}, Font::systemFont(13), Color::rgb255(102, 102, 102));
        auto button = std::make_shared<Button>(Rect{200, 58, 100, 34});
        button->setTag(4);
        button->setTitle("接单", ControlStateNormal);
        button->setTitle("等待分配", ControlStateDisabled);
        button->setBackgroundImage(Image::named("login_btn_login_blue"), ControlStateNormal);
        button->setBackgroundImage(Image::named("task_btn_grey.png"), ControlStateDisabled);
        button->titleLabel()->setFont(Font::systemFont(15));
        button->layer().setCornerRadius(4);
        button->setClipsToBounds(true);
        content->addSubview(button);
        return cell;
    }

    long count_;
};

}  // namespace render_test
