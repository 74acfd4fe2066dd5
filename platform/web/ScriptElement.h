#pragma once
#include <litehtml.h>
#include <litehtml/el_script.h>

#include <string>

namespace platform::web {

// A <script> of the page. The engine's own drops the attributes and keeps the text out of reach;
// this one keeps both, so that the web view can run the page's scripts once it is parsed. It
// still shows nothing and lays out as nothing.
class ScriptElement : public litehtml::el_script {
public:
    explicit ScriptElement(const std::shared_ptr<litehtml::document>& doc) : el_script(doc) {}

    void set_attr(const litehtml::tchar_t* name, const litehtml::tchar_t* value) override;
    const litehtml::tchar_t* get_attr(const litehtml::tchar_t* name,
                                      const litehtml::tchar_t* def = nullptr) const override;
    bool appendChild(const ptr& el) override;

    const litehtml::string_map& attributes() const { return attributes_; }
    // The script's text as the page wrote it (ignored when it has a src).
    const std::string& text() const { return text_; }
    // Whether the page asks for it to run as JavaScript: no type (nor an old-style language), an
    // empty one, or one of the JavaScript media types (a module, JSON or a template is not run).
    bool isJavaScript() const;

private:
    litehtml::string_map attributes_;
    std::string text_;
};

}  // namespace platform::web
