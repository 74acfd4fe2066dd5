#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace platform {

class QueuedAlert;
class TextField;

// Where the parts of an alert or action sheet stand on the screen, as the phone shows them: an
// alert as a box in the middle, a sheet as groups of buttons at the bottom. The renderer draws
// from it and hosts turn clicks into button taps with it, so both agree.
class AlertLayout {
public:
    enum class Role { Normal, Cancel, Destructive };
    struct ButtonArea {
        long index = -1;  // the alert's button index
        Rect frame;
        std::string title;
        Role role = Role::Normal;
    };
    struct FieldArea {
        Rect frame;
        std::shared_ptr<TextField> field;
    };

    static AlertLayout of(const QueuedAlert& alert, Size screen);

    bool isSheet() const { return sheet_; }
    // The white boxes: one for an alert; the choices and the cancel button of a sheet.
    const std::vector<Rect>& panels() const { return panels_; }
    const Rect& titleFrame() const { return title_; }
    const Rect& messageFrame() const { return message_; }
    const std::string& title() const { return titleText_; }
    const std::string& message() const { return messageText_; }
    // The most lines the title and the message of an alert show.
    int titleLines() const { return titleLines_; }
    int messageLines() const { return messageLines_; }
    const std::vector<ButtonArea>& buttons() const { return buttons_; }
    const std::vector<FieldArea>& fields() const { return fields_; }

    // The button under a screen point (-1 for none) and the text field under it (none).
    long buttonAt(Point p) const;
    std::shared_ptr<TextField> fieldAt(Point p) const;

    Font titleFont() const { return sheet_ ? Font::systemFont(13) : Font::boldSystemFont(17); }
    Font messageFont() const { return Font::systemFont(13); }
    Font buttonFont(Role role) const;
    double panelCornerRadius() const { return sheet_ ? 13 : 7; }

private:
    void layOutAlert(const QueuedAlert& alert, Size screen);
    void layOutSheet(const QueuedAlert& alert, Size screen);
    bool sheet_ = false;
    std::vector<Rect> panels_;
    Rect title_, message_;
    std::string titleText_, messageText_;
    int titleLines_ = 0, messageLines_ = 0;  // 0: as many as the text needs (a sheet's title)
    std::vector<ButtonArea> buttons_;
    std::vector<FieldArea> fields_;
};

}  // namespace platform
