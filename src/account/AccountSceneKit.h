#pragma once
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// The pieces the account screens' scenes are built from, so that the forms look alike: white
// field groups on a light grey page, thin separators, blue links and a wide submit button.
class AccountSceneKit {
public:
    // The segue of a terms button, to the registration terms.
    static constexpr const char* kTermsSegue = "goPrivacyPolicy";
    static constexpr double kMargin = 20;
    static constexpr double kFieldHeight = 44;
    static constexpr double kSubmitHeight = 44;

    static platform::Color textColor() { return platform::Color::rgba(0.2, 0.2, 0.2); }
    static platform::Color pageColor() { return platform::Color::rgb255(242, 242, 242); }
    static platform::Color separatorColor() { return platform::Color::rgb255(221, 221, 221); }
    static platform::Color linkColor() { return platform::Color::rgb255(0, 153, 255); }

    // The screen's root view: the whole screen, the page colour.
    static std::shared_ptr<platform::View> makePage();
    // A white band that holds a group of fields.
    static std::shared_ptr<platform::View> makeGroup();
    // A one-line field of the form: 16-point text, number pad unless told otherwise.
    static std::shared_ptr<platform::TextField> makeField(int tag, const std::string& placeholder,
                                                          platform::KeyboardType keyboard = platform::KeyboardType::NumberPad);
    // A button that is only its title.
    static std::shared_ptr<platform::Button> makeTextButton(const std::string& title, double size, platform::Color color);
    // The form's submit button: grey, blue when selected, taking no touches until the form lights it.
    static std::shared_ptr<platform::Button> makeSubmitButton(const std::string& title);
    // The code button's grey background and font; the screen sets up the rest.
    static void styleCodeButton(platform::Button& button);
    static std::shared_ptr<platform::View> makeSeparator();
    // A small grey hint line.
    static std::shared_ptr<platform::Label> makeHint(const std::string& text,
                                                     platform::TextAlignment alignment = platform::TextAlignment::Left);
    // The link to the registration terms: performs the terms segue of `screen`.
    static std::shared_ptr<platform::Button> makeTermsButton(const std::shared_ptr<platform::ViewController>& screen);
};
