#pragma once
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {

class CollectionView;

// One item of a collection view (the phone's UICollectionViewCell): a content view that
// subclasses and nibs fill, an optional background and selected background, and the selected and
// highlighted states. It has no look of its own: without a background view it is clear. Cells are
// reused: a dequeued cell keeps everything the data source does not set again, except what
// prepareForReuse resets.
class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(Rect frame = {0, 0, 50, 50});
    std::string className() const override { return "UICollectionViewCell"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifier(std::string id) { reuseIdentifier_ = std::move(id); }
    std::shared_ptr<View> contentView();
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> v);
    // Shown over the background while the cell is selected or highlighted.
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    virtual void prepareForReuse() {}

    // The collection view showing this cell (none while it waits in a reuse queue).
    std::shared_ptr<CollectionView> collectionView() const { return collection_.lock(); }

    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

private:
    friend class CollectionView;
    void ensureContentView();
    void showSelection();
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_, selectedBackgroundView_;
    bool selected_ = false;
    bool highlighted_ = false;
    std::weak_ptr<CollectionView> collection_;
};

}  // namespace platform
