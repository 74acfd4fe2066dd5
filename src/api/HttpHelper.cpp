/*
 * Builds a multipart/form-data body by hand from a JSON object's fields and a set of files, and
 * sends it synchronously through the current HTTP client. httpPostUpload reads every file before
 * building anything, picks a random boundary that occurs in none of the field values or file
 * bytes, lays out fields then files, and hands the request to getResponseData, the only place that
 * sets retCode to 0 and turns a status-200 body into text.
 */
#include "api/HttpHelper.h"

#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "api/MultipartFormData.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Text.h"

namespace {

// One file read into memory, kept until the body is built.
struct FilePart {
    std::string name;
    std::string fileName;  // the path's last "/"-separated component
    std::string bytes;
};

// "/tmp/a/photo.png" gives "photo.png"; a path with no slash is kept whole, one ending in "/"
// gives an empty name.
std::string lastPathComponent(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<std::string> HttpHelper::httpPostUpload(const std::string& url, const platform::Json& params,
                                                      const std::map<std::string, std::string>& files,
                                                      std::int16_t& retCode) {
    retCode = 1;
    std::vector<std::pair<std::string, std::string>> fields;
    if (params.is_object()) {
        for (const auto& [name, value] : params.items()) fields.emplace_back(name, platform::description(value));
    }
    std::vector<FilePart> fileParts;
    for (const auto& [name, path] : files) {
        auto bytes = platform::FileManager::readFile(path);
        // One unreadable file ends the upload before anything is sent, with retCode still 1.
        if (!bytes) return std::nullopt;
        fileParts.push_back({name, lastPathComponent(path), std::move(*bytes)});
    }

    std::vector<std::string_view> contents;
    for (const auto& field : fields) contents.push_back(field.second);
    for (const auto& part : fileParts) contents.push_back(part.bytes);
    std::random_device random;
    // The number runs from 123400 to 9999998: a random value of 0 gives 123400, the largest
    // remainder 9876598 gives 9999998.
    const std::uint32_t number = static_cast<std::uint32_t>(random()) % 9876599u + 123400u;
    const std::string boundary = MultipartFormData::boundaryFor(platform::format("Boundary-%u", number), contents);

    std::string body;
    for (const auto& [name, value] : fields) {
        body += "\r\n--" + boundary + "\r\nContent-Disposition: form-data; name=\"" +
                MultipartFormData::escapedName(name) + "\"\r\n\r\n" + value;
    }
    for (const FilePart& part : fileParts) {
        body += "\r\n--" + boundary + "\r\n";
        body += "Content-Disposition: form-data; name=\"" + MultipartFormData::escapedName(part.name) +
                "\"; filename=\"" + MultipartFormData::escapedName(part.fileName) +
                "\"\r\nContent-Type: \"application/octet-stream\"\r\n\r\n";
        body += part.bytes;
    }
    body += "\r\n--" + boundary + "--\r\n";

    platform::HttpRequest request = platform::HttpRequest::postMultipart(url, boundary, std::move(body));
    request.headers.emplace_back("Content-Length", std::to_string(request.body.size()));
    return getResponseData(request, retCode);
}

std::optional<std::string> HttpHelper::getResponseData(const platform::HttpRequest& request, std::int16_t& retCode) {
    retCode = 1;
    auto client = platform::HttpClient::current();
    if (!client) return std::nullopt;
    const platform::HttpResult result = client->send(request);
    if (!result.answered() || result.status != 200) return std::nullopt;
    // retCode becomes 0 for any status-200 answer, even when the body is not UTF-8 and none is
    // returned.
    retCode = 0;
    return MultipartFormData::utf8Text(result.body);
}
