#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

// A form with any number of files, posted as multipart/form-data built by hand and sent
// synchronously, beside the request layer.
class HttpHelper {
public:
    // `params` is a JSON object (each value written as "%@" writes it); `files` maps a part name to
    // the path of the file sent under it, named by the path's last component. Blocks until the
    // answer. `retCode` becomes 0 with the reply text for status 200, otherwise 1 and none; a file
    // that cannot be read sends nothing and gives 1.
    static std::optional<std::string> httpPostUpload(const std::string& url, const platform::Json& params,
                                                     const std::map<std::string, std::string>& files,
                                                     std::int16_t& retCode);

    // Sends a prepared request synchronously: 0 and the reply text for status 200, else 1 and none.
    static std::optional<std::string> getResponseData(const platform::HttpRequest& request, std::int16_t& retCode);
};
