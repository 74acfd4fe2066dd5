#pragma once
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

namespace platform {

// How a JSON API reply reads, the way the phone's JSON response reader judges it. The client only
// reports status, media type and body; the request layer decides with this.
enum class ReplyVerdict {
    Accepted,            // 2xx, accepted media type, a JSON object or array
    NoContent,           // 2xx and an empty body or a single blank: neither a reply nor an error
    TransportFailed,     // no HTTP answer at all
    StatusRefused,       // status outside 200..299
    ContentTypeRefused,  // a body labelled with another media type
    NotJson,             // the body does not parse as a JSON object or array (kMaxJsonDepth levels at most)
};

struct JsonReply {
    ReplyVerdict verdict = ReplyVerdict::TransportFailed;
    Json json;        // the parsed reply when Accepted
    HttpError error;  // when refused or failed: a message that says which check failed

    bool accepted() const { return verdict == ReplyVerdict::Accepted; }
    bool failed() const { return verdict != ReplyVerdict::Accepted && verdict != ReplyVerdict::NoContent; }

    // Checks, in order: transport, status, media type (only when there is a body), empty body, JSON.
    static JsonReply read(const HttpResult& result, std::string_view acceptedMediaType = "text/html");
};

const char* toString(ReplyVerdict verdict);

}  // namespace platform
