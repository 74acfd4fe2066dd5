// The view and its nib "ComplaintPopUpView": a white panel with the help's lines, a hairline under it.
#include "orders/ComplaintPopUpView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"

namespace {

// The panel's height; the nib frames of the label (height minus 20) and the hairline (y at height
// minus 1) are both derived from it.
constexpr double kHeight = 132;
// Three numbered lines joined by newlines; the label's line count of zero lets them wrap over as
// many lines as the width needs.
constexpr const char* kHelp =
    "1. 客服电话占线时，请稍候一两分钟再拨打右上角的“联系客服”。\n"
    "2. 联系不上商家或顾客时，请在订单页多拨打几次他们的电话。\n"
    "3. 商家出餐太慢时，可在店内等候，不要提前离开。";

}  // namespace

std::shared_ptr<ComplaintPopUpView> ComplaintPopUpView::viewFromNIB() {
    // Registers the nib on first use, so loadNibNamed has a builder under kNibName.
    if (!platform::Nib::exists(kNibName)) registerNib();
    const auto objects = platform::Nib::loadNibNamed(kNibName);
    // Null when the nib gives no objects or its first object is not a ComplaintPopUpView.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<ComplaintPopUpView>(objects.front());
}

void ComplaintPopUpView::registerNib() {
    platform::Nib::registerNib(kNibName, [](const std::shared_ptr<void>&) -> std::vector<std::shared_ptr<platform::View>> {
        auto panel = std::make_shared<ComplaintPopUpView>(platform::Rect{0, 0, 320, kHeight});
        panel->setBackgroundColor(platform::Color::white());
        // Inset 15 at the sides and 10 at top and bottom: on the 320 by 132 panel that makes a 290
        // by 112 label.
        auto text = std::make_shared<platform::Label>(platform::Rect{15, 10, 290, kHeight - 20});
        text->setFont(platform::Font::systemFont(14));
        text->setTextColor(platform::Color::rgb255(102, 102, 102));
        text->setNumberOfLines(0);
        text->setText(kHelp);
        panel->addSubview(text);
        auto line = std::make_shared<platform::ImageView>(platform::Rect{0, kHeight - 1, 320, 1});
        line->setImage(platform::Image::named("gray_ horizontal_split"));
        panel->addSubview(line);
        // The layout closure captures the subviews weakly rather than owning them; if either is
        // gone, the layout does nothing.
        std::weak_ptr<platform::Label> weakText = text;
        std::weak_ptr<platform::ImageView> weakLine = line;
        panel->setLayoutFunction([weakText, weakLine](platform::View& view) {
            auto t = weakText.lock();
            auto l = weakLine.lock();
            if (!t || !l) return;
            // Recomputes the nib's insets from the current bounds, so the text and the hairline
            // follow any size the panel gets; for example, a 375-wide panel gets a 345-wide label.
            const double w = view.bounds().width();
            const double h = view.bounds().height();
            t->setFrame({15, 10, w - 30, h - 20});
            l->setFrame({0, h - 1, w, 1});
        });
        return {panel};
    });
}
