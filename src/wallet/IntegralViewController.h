#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

class CollectionViewCell;
class QueryBtn;

// Points exchange (scene "IntegralPage"), presented by the side menu: the courier's points in a
// banner and a grid of equipment that points buy. An item's button exchanges points for it; after
// an exchange the grid loads again.
class IntegralViewController : public platform::ViewController,
                               public platform::CollectionViewDataSource,
                               public platform::CollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kSceneIdentifier = "IntegralPage";
    static constexpr const char* kPictureCategory = "serverHead";
    static constexpr double kMessageDelay = 1.0;

    std::string className() const override { return "IntegralViewController"; }
    void viewDidLoad() override;

    void leftDrawerButtonPress();
    void getEquipmentPageOK(const platform::Json* reply);
    void costIntegral(const std::shared_ptr<platform::Button>& sender);
    void buyEquipmentOK(const platform::Json* reply);
    // The item's picture in `cell`, through the image cache, decoded off the main thread at the size
    // the cell shows it; shown only while the cell still shows the item it was asked for.
    void setNewsHeadImage(const std::string& address, const std::shared_ptr<CollectionViewCell>& cell);

    long collectionViewNumberOfItemsInSection(const std::shared_ptr<platform::CollectionView>& view,
                                              long section) override;
    std::shared_ptr<platform::CollectionViewCell> collectionViewCellForItemAtIndexPath(
        const std::shared_ptr<platform::CollectionView>& view, const platform::IndexPath& indexPath) override;
    bool collectionViewShouldSelectItemAtIndexPath(const std::shared_ptr<platform::CollectionView>&,
                                                   const platform::IndexPath&) override {
        return false;
    }
    std::optional<platform::Size> collectionViewLayoutSizeForItemAtIndexPath(
        const std::shared_ptr<platform::CollectionView>&, platform::CollectionViewLayout&,
        const platform::IndexPath&) override {
        return platform::Size{160, 194};
    }
    std::optional<platform::EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
        const std::shared_ptr<platform::CollectionView>&, platform::CollectionViewLayout&, long) override {
        return platform::EdgeInsets{};
    }
    std::optional<double> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
        const std::shared_ptr<platform::CollectionView>&, platform::CollectionViewLayout&, long) override {
        return 0;
    }

    std::shared_ptr<platform::CollectionView> equipmentCollectionView;
    platform::Json equipmentArray = platform::Json::array();
    std::shared_ptr<QueryBtn> banner;

private:
    void loadItems();
    std::shared_ptr<IntegralViewController> me() { return self<IntegralViewController>(); }
    // The item whose exchange waits for its reply; its button takes no taps meanwhile.
    std::optional<std::string> exchanging_;
};
