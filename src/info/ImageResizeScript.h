#pragma once

namespace platform {
class WebView;
}

// The app's own script for the message and help pages: once a page has loaded, every picture
// wider than 300 points is brought down to 300, its height following so that it keeps its aspect.
// Nothing else runs in those pages.
class ImageResizeScript {
public:
    // Defines ResizeImages() in the page: a script element appended to its first head.
    static constexpr const char* kScript =
        "var script = document.createElement('script');"
        "script.type = 'text/javascript';"
        "script.text = \"function ResizeImages() { "
        "var myimg,oldwidth;"
        "var maxwidth = 300.0;"
        "for(i=0;i <document.images.length;i++){"
        "myimg = document.images[i];"
        "if(myimg.width > maxwidth){"
        "oldwidth = myimg.width;"
        "myimg.width = maxwidth;"
        "myimg.height = myimg.height * (maxwidth/oldwidth);"
        "}"
        "}"
        "}\";"
        "document.getElementsByTagName('head')[0].appendChild(script);";
    static constexpr const char* kCall = "ResizeImages();";

    // Injects the script into the page shown, then runs it; what either gives back is of no use.
    static void applyTo(platform::WebView& web);
};
