#pragma once
#include <litehtml.h>
#include <litehtml/el_image.h>

#include <optional>

namespace platform::web {

// A picture (<img>) whose laid-out size stays sane whatever the page or a script asks: a width or
// height that is not a positive number counts as not given, the picture is never wider than the
// space it is laid out in nor larger than kMaxSide, and shrinking keeps its aspect.
class PictureElement : public litehtml::el_image {
public:
    static constexpr int kMaxSide = 10000;

    explicit PictureElement(const std::shared_ptr<litehtml::document>& doc) : el_image(doc) {}

    const litehtml::tchar_t* get_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* def = nullptr) const override;
    int render(int x, int y, int max_width, bool second_pass = false) override;

    // The attribute as the page or a script set it, unchecked.
    const char* rawAttribute(const char* name) const { return el_image::get_attr(name, nullptr); }
    // The picture's own size in pixels, when it has arrived.
    std::optional<litehtml::size> naturalSize() const;
    // The size the page asks for: the width and height given, the missing side (or both) from the
    // picture's own size and aspect; the laid-out size when the picture has not arrived.
    litehtml::size requestedSize() const;

    // A script that sets only the width reads the height the picture had before (until it sets
    // the height too), so that "height = height * new width / old width" keeps the aspect; the
    // layout keeps it by itself meanwhile.
    void keepHeightAsRead(int height) { heightAsRead_ = height; }
    void forgetHeightAsRead() { heightAsRead_.reset(); }

private:
    litehtml::size requestedSizeFrom(std::optional<double> width, std::optional<double> height) const;
    std::optional<int> heightAsRead_;
};

}  // namespace platform::web
