#pragma once
#include <pango/pango.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// The runs of text of one page (words, spaces, single ideographs) as pango shaped them, by face
// and text, so that a run measured for the layout or drawn once is drawn again without being
// shaped again. The most recently used are kept, within kMaxKept runs and kMaxKeptBytes of text.
//
//   PangoLayout* shaped = runs.shape(face.key, face.description, text);
//   pango_cairo_show_layout_line(cr, pango_layout_get_line_readonly(shaped, 0));
class ShapedRuns {
public:
    // What sets a face apart: a run shaped in one face is drawn again in it only.
    struct Face {
        int size = 0;
        int weight = 0;
        bool italic = false;
        bool operator==(const Face&) const = default;
    };

    static constexpr std::size_t kMaxKept = 8192;
    static constexpr std::size_t kMaxKeptBytes = 512 * 1024;

    ShapedRuns() = default;
    ~ShapedRuns();
    ShapedRuns(const ShapedRuns&) = delete;
    ShapedRuns& operator=(const ShapedRuns&) = delete;

    // `text` set in `description`, shaped now unless it was kept. Valid until the next call.
    PangoLayout* shape(const Face& face, const PangoFontDescription* description, std::string_view text);

    // How many times a run was shaped: once for each run, unless it had to be let go.
    std::size_t shapings() const { return shapings_; }
    std::size_t kept() const { return kept_.size(); }

private:
    struct Kept {
        std::string key;
        PangoLayout* layout;
    };
    void letGoOldest();

    std::list<Kept> kept_;                                                   // most recently used first
    std::unordered_map<std::string_view, std::list<Kept>::iterator> index_;  // views of the kept keys
    std::size_t keptBytes_ = 0;
    std::size_t shapings_ = 0;
};

}  // namespace platform
