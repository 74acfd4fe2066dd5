/*
 * Implements the shared base of the demonstration tables. loadView builds a grouped table that
 * fills the screen and starts below the status and navigation bars. viewDidLoad registers the
 * subclass's reuse identifiers and makes this object the table's data source and delegate. The
 * helpers find the pane drawer container through the navigation controller and map rows to its
 * possible directions. Slider rows and wrapped footers are built here, so subclasses supply only
 * values, ranges and footer text.
 */
#include "demo/DemoTableViewController.h"

#include <charconv>
#include <cstdio>

#include "platform/foundation/Device.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextMeasure.h"

using platform::PaneDirection;

namespace {

// The status bar and the navigation bar lie over the top of the table.
constexpr double kBarsHeight = 64;
// Left and right margin of the footer label; the label is the table width less twice this.
constexpr double kFooterInset = 15;
// Space above the footer text; it and kFooterBottom are added to the measured text height.
constexpr double kFooterTop = 6;
constexpr double kFooterBottom = 10;
// Width that every slider accessory is set to, whether new or reused.
constexpr double kSliderWidth = 200;

platform::Font footerFont() { return platform::Font::systemFont(13); }

}  // namespace

// The style argument is ignored: loadView always makes a grouped table.
DemoTableViewController::DemoTableViewController(platform::TableViewStyle) {}

void DemoTableViewController::loadView() {
    const auto screen = platform::Device::current()->screenSize();
    tableView_ = std::make_shared<platform::TableView>(platform::Rect{0, 0, screen.width, screen.height},
                                                       platform::TableViewStyle::Grouped);
    tableView_->setAutoresizingMask(platform::AutoresizingFlexibleWidth | platform::AutoresizingFlexibleHeight);
    // The top inset and the matching negative offset start the first row just below the 64-point
    // bars rather than under them.
    tableView_->setContentInset({kBarsHeight, 0, 0, 0});
    tableView_->setContentOffset({0, -kBarsHeight});
    setView(tableView_);
}

void DemoTableViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Registration happens after loadView has made tableView_ and before any cell is dequeued;
    // each identifier maps to the plain cell class.
    for (const auto& identifier : reuseIdentifiers()) tableView_->registerClass<platform::TableViewCell>(identifier);
    tableView_->setDataSource(self<DemoTableViewController>());
    tableView_->setDelegate(self<DemoTableViewController>());
}

std::shared_ptr<platform::PaneDrawerController> DemoTableViewController::dynamicsDrawerViewController() const {
    auto navigation = navigationController();
    // The chain runs from the screen to its navigation controller to that controller's parent; a
    // parent of any other class casts to null.
    auto parent = navigation ? navigation->parentViewController() : nullptr;
    return std::dynamic_pointer_cast<platform::PaneDrawerController>(parent);
}

std::vector<PaneDirection> DemoTableViewController::possibleDirections() const {
    std::vector<PaneDirection> out;
    auto drawer = dynamicsDrawerViewController();
    // With no container the mask is 0 and the list comes back empty.
    const unsigned possible = drawer ? drawer->possibleDrawerDirection() : 0;
    // Tests each single-bit direction from Top up to Right, so the list is in ascending bit order
    // and row i is the i-th set bit.
    for (unsigned bit = platform::PaneDirectionTop; bit <= platform::PaneDirectionRight; bit <<= 1)
        if (possible & bit) out.push_back(static_cast<PaneDirection>(bit));
    return out;
}

std::optional<PaneDirection> DemoTableViewController::directionForRow(long row) const {
    auto directions = possibleDirections();
    // Negative rows and rows past the end of the list give no direction.
    if (row < 0 || row >= static_cast<long>(directions.size())) return std::nullopt;
    return directions[static_cast<std::size_t>(row)];
}

std::string DemoTableViewController::directionName(PaneDirection direction) {
    switch (direction) {
        case platform::PaneDirectionTop: return "Top";
        case platform::PaneDirectionLeft: return "Left";
        case platform::PaneDirectionBottom: return "Bottom";
        case platform::PaneDirectionRight: return "Right";
        // PaneDirectionNone, and any value other than the four sides, gets an empty name.
        default: return "";
    }
}

std::string DemoTableViewController::checkedText(bool on, const std::string& name) {
    return platform::format(on ? "✔︎ %@" : "✘ %@", name);
}

std::string DemoTableViewController::floatText(float value) {
    char buffer[32];
    // Tries 6 to 9 significant digits and stops at the first text that parses back to exactly the
    // same float; if none does, the 9-digit text is kept. For 0.1f, 6 digits give "0.1", which
    // reads back as 0.1f, so the loop stops at once.
    for (int precision = 6; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, static_cast<double>(value));
        float back = 0;
        std::from_chars(buffer, buffer + std::char_traits<char>::length(buffer), back);
        if (back == value) break;
    }
    return buffer;
}

void DemoTableViewController::configureSliderRow(platform::TableViewCell& cell, long section, float minimum,
                                                 float maximum, float value) {
    // A reused cell already carries its slider, which is reconfigured rather than replaced.
    auto slider = std::dynamic_pointer_cast<platform::Slider>(cell.accessoryView());
    if (!slider) {
        slider = std::make_shared<platform::Slider>(platform::Rect{0, 0, kSliderWidth, 31});
        // The action is attached only when the slider is made, so reusing a cell does not attach
        // it again.
        slider->addTarget(self<DemoTableViewController>(), &DemoTableViewController::sliderDidUpdateValue,
                          platform::ControlEventValueChanged);
        cell.setAccessoryView(slider);
    }
    platform::Rect frame = slider->frame();
    // The width is reset on every call, while the rest of the frame is kept.
    frame.size.width = kSliderWidth;
    slider->setFrame(frame);
    // The tag carries the section so sliderDidUpdateValue can tell which setting moved.
    slider->setTag(static_cast<int>(section));
    slider->setMinimumValue(minimum);
    slider->setMaximumValue(maximum);
    slider->setValue(value);
    // The row text is read back from the slider rather than from `value`, so it shows what the
    // slider holds.
    cell.textLabel()->setText(floatText(slider->value()));
}

// Does nothing here; subclasses override it to apply the slider's value.
void DemoTableViewController::sliderDidUpdateValue(const std::shared_ptr<platform::Slider>&) {}

void DemoTableViewController::reloadTable() {
    tableView_->reloadData();
    // Laying out at once rebuilds the visible rows within this call.
    tableView_->layoutIfNeeded();
}

std::shared_ptr<platform::View> DemoTableViewController::tableViewViewForFooterInSection(
    const std::shared_ptr<platform::TableView>& table, long section) {
    // The footer view and the footer height both come from the subclass's footer title, so a
    // section with no title gets neither.
    auto text = tableViewTitleForFooterInSection(table, section);
    if (!text) return nullptr;
    // A table 375 wide gives a label 345 wide, and text that measures 32 high makes a footer 48
    // high.
    const double width = table->bounds().width() - 2 * kFooterInset;
    const double height = platform::TextMeasure::measure(*text, footerFont(), width).height;
    auto footer = std::make_shared<platform::View>(
        platform::Rect{0, 0, table->bounds().width(), kFooterTop + height + kFooterBottom});
    auto label = std::make_shared<platform::Label>(platform::Rect{kFooterInset, kFooterTop, width, height});
    label->setFont(footerFont());
    label->setTextColor(platform::Color::rgb255(109, 109, 114));
    label->setNumberOfLines(0);
    label->setText(*text);
    label->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    footer->addSubview(label);
    return footer;
}

std::optional<double> DemoTableViewController::tableViewHeightForFooterInSection(
    const std::shared_ptr<platform::TableView>& table, long section) {
    auto text = tableViewTitleForFooterInSection(table, section);
    // No footer text returns no height, which leaves the table's default.
    if (!text) return std::nullopt;
    const double width = table->bounds().width() - 2 * kFooterInset;
    // Uses the same formula as the footer view's height, so the label fits its footer exactly.
    return kFooterTop + platform::TextMeasure::measure(*text, footerFont(), width).height + kFooterBottom;
}
