#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "wallet/VaultRecordList.h"

// One day's orders (scene "DayInComeDetailVC", "每日明细"), pushed by the vault: each order's
// number, basic income and deposit; a tap opens the order's detail page.
class DayInComeDetailVC : public VaultRecordList {
public:
    static constexpr const char* kSceneIdentifier = "DayInComeDetailVC";
    static constexpr const char* kOrderDetailScene = "OrderDetailViewController";

    std::string className() const override { return "DayInComeDetailVC"; }
    void setTimeStamp(std::uint64_t seconds) { timeStamp = seconds; }
    void setOrderNums(std::string count) { orderNums = std::move(count); }

    // The scene (DayInComeDetailVCScene.cpp).
    void loadView() override;
    void viewDidLoad() override;
    void tableViewDidSelectRowAtIndexPath(const std::shared_ptr<platform::TableView>& table,
                                          const platform::IndexPath& indexPath) override;

    std::uint64_t timeStamp = 0;
    std::string orderNums;
    // ---- outlets of the scene
    std::shared_ptr<platform::View> NavBarSuperView;
    std::shared_ptr<platform::Label> NoDetail;

protected:
    unsigned long modelState() const override { return recordCellmodel::kDayOrder; }
    std::optional<unsigned long> cellState() const override { return 1; }
    std::array<const char*, 3> columnTitles() const override { return {"订单编号", "基本收入", "保证金"}; }
    bool requestRows(unsigned long pageCount, RequestCallback callback) override;
    void showEmptyState(bool hasRows) override;
};
