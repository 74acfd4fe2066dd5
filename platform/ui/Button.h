/*
 * Declares the button: six maps from control-state masks to per-state values, read through lookup,
 * which gives the exact state's value, else the normal state's, else none. The title label and
 * image view are made lazily as subviews, and the current-state accessors read state() from
 * Control. Layout and sizing are overridden so image and title sit side by side inside
 * contentEdgeInsets.
 */
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A button (the phone's UIButton): title, title colour, image and background image per control
// state. A state without its own value shows the normal state's. Its title label and image view
// follow the current state.
class Button : public Control {
public:
    Button();
    explicit Button(Rect frame);
    static std::shared_ptr<Button> buttonWithType(ButtonType type);
    std::string className() const override { return "UIButton"; }
    ButtonType buttonType() const { return type_; }

    // nullopt removes that state's title so it falls back to the normal state's.
    void setTitle(std::optional<std::string> title, unsigned state);
    std::optional<std::string> titleForState(unsigned state) const;
    void setTitleColor(std::optional<Color> color, unsigned state);
    std::optional<Color> titleColorForState(unsigned state) const;
    void setTitleShadowColor(std::optional<Color> color, unsigned state);
    // Takes no optional, so an image set for a state cannot be removed again.
    void setImage(Image image, unsigned state);
    Image imageForState(unsigned state) const;
    void setBackgroundImage(Image image, unsigned state);
    Image backgroundImageForState(unsigned state) const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state);
    std::optional<AttributedString> attributedTitleForState(unsigned state) const;

    // What the current state shows.
    std::string currentTitle() const;
    Color currentTitleColor() const;
    Image currentImage() const;
    Image currentBackgroundImage() const;

    // Made on first use (also by any setter), as subviews of the button.
    std::shared_ptr<Label> titleLabel();
    std::shared_ptr<ImageView> imageView();
    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(EdgeInsets e);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(EdgeInsets e);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(EdgeInsets e);
    bool adjustsImageWhenHighlighted() const { return adjustsWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool a) { adjustsWhenHighlighted_ = a; }
    bool adjustsImageWhenDisabled() const { return adjustsWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool a) { adjustsWhenDisabled_ = a; }
    bool showsTouchWhenHighlighted() const { return showsTouch_; }
    void setShowsTouchWhenHighlighted(bool s) { showsTouch_ = s; }

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;

protected:
    // Runs refresh so the label and image show the new state's values.
    void stateDidChange() override;

private:
    template <class T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state) {
        if (auto it = values.find(state); it != values.end()) return it->second;
        if (auto it = values.find(ControlStateNormal); it != values.end()) return it->second;
        return std::nullopt;
    }
    void ensureParts();
    void refresh();

    // Set only by buttonWithType; the constructors leave Custom.
    ButtonType type_ = ButtonType::Custom;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, AttributedString> attributedTitles_;
    std::map<unsigned, Color> titleColors_;
    // Stored and returned only; refresh does not show it.
    std::map<unsigned, Color> titleShadowColors_;
    std::map<unsigned, Image> images_;
    std::map<unsigned, Image> backgroundImages_;
    // Null until ensureParts runs with the button owned by a shared_ptr; layoutSubviews and
    // sizeThatFits treat null as no title.
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    // Stored and returned; refresh and layoutSubviews do not read these three flags.
    bool adjustsWhenHighlighted_ = true;
    bool adjustsWhenDisabled_ = true;
    bool showsTouch_ = false;
};

}  // namespace platform
