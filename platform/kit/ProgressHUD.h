#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

// The progress overlay: a box with a spinner (or a custom view such as an icon) and a text, laid
// over a view (covering it, so the view beneath takes no touches while it shows). Shows and hides
// with a 0.3 s fade on the run loop's clock; a hidden overlay leaves its view when told to.
class ProgressHUD : public View {
public:
    enum class Mode { Indeterminate, Determinate, CustomView, Text };
    static constexpr double kFadeDuration = 0.3;

    explicit ProgressHUD(Rect frame);
    std::string className() const override { return "ProgressHUD"; }

    // A new overlay over `view`, shown.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View>& view, bool animated);
    // Hides the topmost overlay on `view`; false when there is none.
    static bool hideHUDForView(const std::shared_ptr<View>& view, bool animated);
    // Hides every overlay on `view` (also those waiting for a timed hide); returns how many.
    static std::size_t hideAllHUDsForView(const std::shared_ptr<View>& view, bool animated);
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View>& view);
    static std::vector<std::shared_ptr<ProgressHUD>> allHUDsForView(const std::shared_ptr<View>& view);

    void show(bool animated);
    void hide(bool animated);
    // Hides after `delay` seconds on the clock (the pending hide is dropped if hidden before).
    void hide(bool animated, double delay);
    // Shown and not yet hiding.
    bool isShowing() const { return showing_; }

    const std::string& labelText() const { return label_->text(); }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return details_->text(); }
    void setDetailsLabelText(std::string text);
    Mode mode() const { return mode_; }
    void setMode(Mode m);
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> v);
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool d) { dimBackground_ = d; }
    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool r) { removeOnHide_ = r; }
    double progress() const { return progress_; }
    void setProgress(double p) { progress_ = p; }
    void setCompletionBlock(std::function<void()> block) { completion_ = std::move(block); }

    std::shared_ptr<Label> label() const { return label_; }
    std::shared_ptr<Label> detailsLabel() const { return details_; }
    std::shared_ptr<ActivityIndicatorView> indicator() const { return indicator_; }
    // The box in the middle (where the renderer draws the dark rounded panel).
    Rect boxFrame() const { return box_; }
    void layoutSubviews() override;

private:
    void ensureParts();
    void done();
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> details_;
    std::shared_ptr<ActivityIndicatorView> indicator_;
    std::shared_ptr<View> customView_;
    Mode mode_ = Mode::Indeterminate;
    bool dimBackground_ = false;
    bool removeOnHide_ = false;
    bool showing_ = false;
    double progress_ = 0;
    RunLoop::TaskId delayedHide_ = 0;
    std::function<void()> completion_;
    Rect box_;
    bool partsAdded_ = false;
};

}  // namespace platform
