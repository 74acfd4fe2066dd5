/*
 * Turns a finished HTTP result into a verdict and, when it is accepted, a parsed JSON object or
 * array. read applies its checks in a fixed order: transport, status, media type, emptiness, then
 * parsing. It returns at the first check that fails, so each result gets exactly one verdict, with
 * an error that says why. toString gives each verdict a short text for logs.
 */
#include "platform/net/JsonReply.h"

#include <string>

namespace platform {

JsonReply JsonReply::read(const HttpResult& result, std::string_view acceptedMediaType) {
    JsonReply reply;
    if (!result.answered()) {
        reply.verdict = ReplyVerdict::TransportFailed;
        reply.error = result.error;
        return reply;
    }
    // Any status outside 200-299 is refused before the body is looked at, so a 500 carrying a JSON
    // error body still reads as StatusRefused.
    if (!result.statusIsSuccess()) {
        reply.verdict = ReplyVerdict::StatusRefused;
        reply.error = {HttpErrorCode::BadServerResponse,
                       "Request failed: unacceptable status " + std::to_string(result.status)};
        return reply;
    }
    // An empty body is not judged by its label, as the phone's reader does.
    if (!result.body.empty() && result.mediaType != acceptedMediaType) {
        reply.verdict = ReplyVerdict::ContentTypeRefused;
        reply.error = {HttpErrorCode::CannotDecodeContentData,
                       "Request failed: unacceptable content type \"" +
                           (result.mediaType.empty() ? std::string("(none)") : result.mediaType) + "\""};
        return reply;
    }
    // A lone blank counts as no content. It gets here only when its media type was accepted, since
    // a non-empty body of another type was refused above. A 204 with an empty body gives
    // NoContent.
    if (result.body.empty() || result.body == " ") {
        reply.verdict = ReplyVerdict::NoContent;
        return reply;
    }
    // Nesting past the limit is refused like any other text that is not a usable reply.
    std::optional<Json> parsed = parseJson(result.body);
    // A scalar such as 42 or "ok" may parse but is still refused, since only an object or an array
    // is taken as a reply.
    if (!parsed || !(parsed->is_object() || parsed->is_array())) {
        reply.verdict = ReplyVerdict::NotJson;
        reply.error = {HttpErrorCode::CannotParseResponse,
                       "Request failed: the body is not a JSON object or array of at most " +
                           std::to_string(kMaxJsonDepth) + " levels (" + std::to_string(result.body.size()) +
                           " bytes)"};
        return reply;
    }
    reply.verdict = ReplyVerdict::Accepted;
    reply.json = std::move(*parsed);
    return reply;
}

const char* toString(ReplyVerdict verdict) {
    switch (verdict) {
        case ReplyVerdict::Accepted: return "accepted";
        case ReplyVerdict::NoContent: return "no content";
        case ReplyVerdict::TransportFailed: return "transport failed";
        case ReplyVerdict::StatusRefused: return "status refused";
        case ReplyVerdict::ContentTypeRefused: return "content type refused";
        case ReplyVerdict::NotJson: return "not JSON";
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an int.
    return "?";
}

}  // namespace platform
