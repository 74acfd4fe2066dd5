#pragma once
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

// A form with one picture, posted as multipart/form-data built by hand and sent synchronously,
// beside the request layer.
class RequestPostUploadHelper {
public:
    static constexpr const char* kBoundary = "0xKhTmLbOuNdArY";
    static constexpr double kTimeoutSeconds = 10.0;

    // Fields (a JSON object, each value written as "%@" writes it) and, when `picFilePath` is given,
    // the picture read from that file as PNG under the part name "file". Blocks until the answer;
    // the reply text for a 2xx status, none otherwise, when the picture cannot be read (nothing is
    // sent then) or when no HTTP client is set.
    static std::optional<std::string> postRequestWithURL(const std::string& url, const platform::Json& postParems,
                                                         const std::optional<std::string>& picFilePath,
                                                         const std::string& picFileName);

    // Scaled to the given width, the height following the picture's proportions.
    static platform::Image imageWithImageSimple(const platform::Image& image, platform::Size newSize);

    // Writes the picture (PNG, or JPEG when it has no PNG form) as Documents/<imageName>. The path
    // written, or none when the name would leave Documents or the write failed.
    static std::optional<std::string> saveImage(const platform::Image& tempImage, const std::string& imageName);

    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F": a new random UUID in upper-case text.
    static std::string generateUuidString();
};
