/*
 * Declares the navigation bar item: the factories fill one of image, title, custom view or system
 * item and attach an action, and the rest is stored state that bar code reads back through the
 * getters. A tap goes through sendAction, which sends the entry under key 1 only while the item is
 * enabled. setTarget and setAction both clear actions_ before adding, so a new action replaces any
 * earlier one.
 */
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TargetAction.h"

namespace platform {

class View;

enum class BarButtonItemStyle { Plain, Bordered, Done };
// How an item's title is drawn in the normal state (the phone's title text attributes); what is
// not given comes from the bar.
struct BarButtonTitleAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
};

enum class BarButtonSystemItem { Done, Cancel, Edit, Save, Add, FlexibleSpace, FixedSpace, Reply, Action, Refresh };

// A button of a navigation bar (the phone's UIBarButtonItem): a picture, a title or a custom view,
// and one target/action run when it is tapped.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    // The target and method go to setTarget; a null target leaves the item without an action.
    template <class T, class Method>
    static std::shared_ptr<BarButtonItem> withImage(Image image, BarButtonItemStyle style,
                                                    const std::shared_ptr<T>& target, Method action) {
        auto item = std::make_shared<BarButtonItem>();
        item->image_ = std::move(image);
        item->style_ = style;
        item->setTarget(target, action);
        return item;
    }
    template <class T, class Method>
    static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style,
                                                    const std::shared_ptr<T>& target, Method action) {
        auto item = std::make_shared<BarButtonItem>();
        item->title_ = std::move(title);
        item->style_ = style;
        item->setTarget(target, action);
        return item;
    }
    // Only the view is set; the title stays empty and no action is attached.
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    // Only systemItem_ is set; an action must be added afterwards with setTarget or setAction.
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item);
    // A closure in place of target/action (platform containers and tests).
    static std::shared_ptr<BarButtonItem> withTitleAction(std::string title, std::function<void()> action);

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    const Image& image() const { return image_; }
    void setImage(Image i) { image_ = std::move(i); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle s) { style_ = s; }
    std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
    std::shared_ptr<View> customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> v) { customView_ = std::move(v); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    std::optional<Color> tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> c) { tintColor_ = c; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    double width() const { return width_; }
    void setWidth(double w) { width_ = w; }
    const BarButtonTitleAttributes& titleTextAttributes() const { return titleAttributes_; }
    void setTitleTextAttributes(BarButtonTitleAttributes attributes) { titleAttributes_ = std::move(attributes); }

    template <class T, class Method>
    void setTarget(const std::shared_ptr<T>& target, Method action) {
        // Clearing first makes a new target replace the old action rather than add a second one.
        actions_.clear();
        // The entry goes under key 1, the key sendAction sends and hasAction counts; a null target
        // leaves actions_ empty.
        if (target) actions_.add(TargetActionList<BarButtonItem>::makeEntry(target, action, 1));
    }
    void setAction(std::function<void()> action);
    // True while an entry under key 1 is held, whether from a target or a closure.
    bool hasAction() const { return actions_.count(1) > 0; }
    // A tap on the item (when enabled).
    void sendAction();

private:
    std::string title_;
    Image image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    // Set only by withSystemItem; empty for every other item.
    std::optional<BarButtonSystemItem> systemItem_;
    std::shared_ptr<View> customView_;
    // Items start enabled; while false, sendAction does nothing.
    bool enabled_ = true;
    std::optional<Color> tintColor_;
    int tag_ = 0;
    double width_ = 0;
    BarButtonTitleAttributes titleAttributes_;
    // Holds the single tap action under key 1.
    TargetActionList<BarButtonItem> actions_;
};

}  // namespace platform
