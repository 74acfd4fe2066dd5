/*
 * Posts form fields and an optional picture as multipart/form-data through the current HTTP client
 * with a ten-second timeout, and supplies helpers that scale a picture to a width, save it under
 * Documents and make a UUID. The picture is re-encoded as PNG before the boundary is chosen, so
 * the boundary is checked against the exact bytes sent; field parts come first and the picture
 * part last.
 */
#include "api/RequestPostUploadHelper.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include <openssl/rand.h>

#include "api/MultipartFormData.h"
#include "platform/foundation/FileManager.h"
#include "platform/net/HttpClient.h"

std::optional<std::string> RequestPostUploadHelper::postRequestWithURL(const std::string& url,
                                                                       const platform::Json& postParems,
                                                                       const std::optional<std::string>& picFilePath,
                                                                       const std::string& picFileName) {
    auto client = platform::HttpClient::current();
    if (!client) return std::nullopt;

    std::string picture;
    if (picFilePath) {
        const auto png = platform::Image::withContentsOfFile(*picFilePath).pngRepresentation();
        // An unreadable picture would go out as an empty file part and read as a successful upload.
        if (png.empty()) return std::nullopt;
        picture.assign(png.begin(), png.end());
    }

    std::vector<std::pair<std::string, std::string>> fields;
    // The picture is checked even when none was given; an empty view contains no boundary line.
    std::vector<std::string_view> contents{picture};
    if (postParems.is_object()) {
        for (const auto& [name, value] : postParems.items()) fields.emplace_back(name, platform::description(value));
    }
    for (const auto& field : fields) contents.push_back(field.second);

    const std::string boundary = MultipartFormData::boundaryFor(kBoundary, contents);
    const std::string partLine = "--" + boundary;

    std::string body;
    for (const auto& [name, value] : fields) {
        body += partLine + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + MultipartFormData::escapedName(name) + "\"\r\n\r\n";
        // Each field value ends with CRLF before the next part line; the picture part has none of
        // its own, as the closing line starts with CRLF instead.
        body += value + "\r\n";
    }
    if (picFilePath) {
        body += partLine + "\r\n";
        body += "Content-Disposition: form-data; name=\"file\"; filename=\"" +
                MultipartFormData::escapedName(picFileName) + "\"\r\n";
        body += "Content-Type: image/jpge,image/gif, image/jpeg, image/pjpeg, image/pjpeg\r\n\r\n";
        body += picture;
    }
    // The body ends at the closing "--" with no CRLF after it.
    body += "\r\n" + partLine + "--";

    platform::HttpRequest request = platform::HttpRequest::postMultipart(url, boundary, std::move(body));
    request.headers.emplace_back("Content-Length", std::to_string(request.body.size()));
    request.timeoutSeconds = kTimeoutSeconds;

    const platform::HttpResult result = client->send(std::move(request));
    // Any 2xx status counts as success here, where HttpHelper takes only 200.
    if (!result.answered() || !result.statusIsSuccess()) return std::nullopt;
    return MultipartFormData::utf8Text(result.body);
}

platform::Image RequestPostUploadHelper::imageWithImageSimple(const platform::Image& image, platform::Size newSize) {
    const auto bitmap = image.bitmap();
    const platform::Size size = image.size();
    if (!bitmap || size.width <= 0) return {};
    // Only the new width is used: a 400x300 picture asked for width 200 gives 200x150; no bitmap
    // or a zero width gives an empty image.
    const double height = size.height * newSize.width / size.width;
    auto scaled = bitmap->scaled(static_cast<int>(std::lround(newSize.width)), static_cast<int>(std::lround(height)));
    return scaled ? platform::Image::withBitmap(std::move(scaled)) : platform::Image();
}

std::optional<std::string> RequestPostUploadHelper::saveImage(const platform::Image& tempImage,
                                                              const std::string& imageName) {
    const auto path = platform::FileManager::childPath(platform::FileManager::documentsDirectory(), imageName);
    if (!path) return std::nullopt;
    auto bytes = tempImage.pngRepresentation();
    // JPEG at full quality is tried only when no PNG could be made; with neither, nothing is
    // written.
    if (bytes.empty()) bytes = tempImage.jpegRepresentation(1.0);
    if (bytes.empty()) return std::nullopt;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!platform::FileManager::writeAtomically(*path, data)) return std::nullopt;
    return path->string();
}

std::string RequestPostUploadHelper::generateUuidString() {
    unsigned char b[16] = {};
    RAND_bytes(b, sizeof b);
    // A random 0xA7 here becomes 0x47 and a 0xFF at byte 8 becomes 0xBF; the 36 characters plus
    // the terminator fill the 37-byte buffer.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4: random
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}
