#pragma once
#include <memory>
#include <string>

#include "platform/ui/ScrollView.h"

namespace platform {

class WebView;

// The scroll view inside a web view: its content is the page, drawn by the renderer from the web
// view's document; a tap that does not scroll goes to the link under the finger.
class WebScrollView : public ScrollView {
public:
    using ScrollView::ScrollView;
    std::string className() const override { return "_UIWebViewScrollView"; }

    // The web view it belongs to.
    std::shared_ptr<WebView> webView() const;
    void touchesEnded(const Touches& touches, const Event& event) override;
};

}  // namespace platform
