#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "wallet/VaultRecordList.h"

class QueryBtn;

// The monthly deposit settlements (scene "DepositSettlementRecordVC", "保证金结算记录"), pushed by
// the vault: each month's deposit, amount and settlement day, under the banner with the unsettled
// deposit that the vault passed on. Without rows the banner goes and the list moves up.
class DepositSettlementRecordVC : public VaultRecordList {
public:
    static constexpr const char* kSceneIdentifier = "DepositSettlementRecordVC";

    std::string className() const override { return "DepositSettlementRecordVC"; }
    // The unsettled deposit as the vault's banner shows it; none shows nothing.
    void setMargin(std::optional<std::string> text) { margin = std::move(text); }
    void setRecord(bool hasRows);

    // The scene (DepositSettlementRecordVCScene.cpp).
    void loadView() override;
    void viewDidLoad() override;

    std::optional<std::string> margin;
    bool record = false;
    std::shared_ptr<QueryBtn> Qbtn;
    // ---- outlets of the scene
    std::shared_ptr<platform::View> navBarSuperViwe;
    std::shared_ptr<platform::View> qBtnSuperView;
    std::shared_ptr<platform::ImageView> separateIV;
    std::shared_ptr<platform::ImageView> separateLine;
    std::shared_ptr<platform::Label> NoRecord;

protected:
    unsigned long modelState() const override { return recordCellmodel::kMonthDeposit; }
    std::optional<unsigned long> cellState() const override { return std::nullopt; }
    std::array<const char*, 3> columnTitles() const override { return {"月份", "结算金额", "结算时间"}; }
    bool requestRows(unsigned long pageCount, RequestCallback callback) override;
    void showEmptyState(bool hasRows) override { setRecord(hasRows); }
};
