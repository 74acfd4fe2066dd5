/*
 * Checks JsonReply::read, which turns an HttpResult into a verdict, an error code with message,
 * and on acceptance the parsed JSON. From the table, a transport error comes first, then a status
 * outside success refuses even a valid body. An empty or blank body is NoContent under any type. A
 * type other than text/html, matched without case, is refused. A body that fails to parse, or
 * nests deeper than 64 levels, is NotJson.
 */
#include <gtest/gtest.h>

#include "platform/net/JsonReply.h"

using platform::HttpErrorCode;
using platform::HttpResult;
using platform::JsonReply;
using platform::ReplyVerdict;

namespace {
// Builds a result the way the client would, deriving mediaType from the header with the same
// mediaTypeOf.
HttpResult answer(int status, const std::string& contentType, const std::string& body) {
    HttpResult r;
    r.status = status;
    r.contentType = contentType;
    r.mediaType = platform::mediaTypeOf(contentType);
    r.body = body;
    return r;
}
}  // namespace

TEST(JsonReply, VerdictTable) {
    // Only the error is set, so the verdict comes from the transport failure alone.
    HttpResult lost;
    lost.error = {HttpErrorCode::NetworkConnectionLost, "lost"};
    struct Case {
        const char* name;
        HttpResult result;
        ReplyVerdict verdict;
        HttpErrorCode code;
    } cases[] = {
        {"html with charset", answer(200, "text/html; charset=utf-8", R"({"code":20011})"), ReplyVerdict::Accepted,
         HttpErrorCode::None},
        {"upper-case type", answer(201, "Text/HTML", "[1,2]"), ReplyVerdict::Accepted, HttpErrorCode::None},
        {"status 500 with JSON", answer(500, "text/html", R"({"code":1})"), ReplyVerdict::StatusRefused,
         HttpErrorCode::BadServerResponse},
        {"status 500 empty", answer(500, "text/html", ""), ReplyVerdict::StatusRefused, HttpErrorCode::BadServerResponse},
        {"application/json", answer(200, "application/json", R"({"code":1})"), ReplyVerdict::ContentTypeRefused,
         HttpErrorCode::CannotDecodeContentData},
        {"no content type", answer(200, "", R"({"code":1})"), ReplyVerdict::ContentTypeRefused,
         HttpErrorCode::CannotDecodeContentData},
        {"not JSON", answer(200, "text/html", "<html>oops</html>"), ReplyVerdict::NotJson,
         HttpErrorCode::CannotParseResponse},
        {"truncated JSON", answer(200, "text/html", R"({"code":)"), ReplyVerdict::NotJson,
         HttpErrorCode::CannotParseResponse},
        {"bare number", answer(200, "text/html", "20011"), ReplyVerdict::NotJson, HttpErrorCode::CannotParseResponse},
        {"64 levels", answer(200, "text/html", std::string(64, '[') + std::string(64, ']')), ReplyVerdict::Accepted,
         HttpErrorCode::None},
        {"65 levels", answer(200, "text/html", std::string(65, '[') + std::string(65, ']')), ReplyVerdict::NotJson,
         HttpErrorCode::CannotParseResponse},
        {"version check 1000 deep",
         answer(200, "text/html",
                R"({"code":10000,"data":{"version_code":999,"version_desc":)" + std::string(1000, '[') +
                    std::string(1000, ']') + "}}"),
         ReplyVerdict::NotJson, HttpErrorCode::CannotParseResponse},
        {"empty body", answer(200, "text/html", ""), ReplyVerdict::NoContent, HttpErrorCode::None},
        {"single blank", answer(200, "text/html", " "), ReplyVerdict::NoContent, HttpErrorCode::None},
        {"empty body, other type", answer(200, "application/json", ""), ReplyVerdict::NoContent, HttpErrorCode::None},
        {"transport", lost, ReplyVerdict::TransportFailed, HttpErrorCode::NetworkConnectionLost},
    };
    for (const auto& c : cases) {
        auto reply = JsonReply::read(c.result);
        EXPECT_EQ(reply.verdict, c.verdict) << c.name << ": " << platform::toString(reply.verdict);
        EXPECT_EQ(reply.error.code, c.code) << c.name;
        // failed() matches whether an error code was set. NoContent is therefore not a failure.
        EXPECT_EQ(reply.failed(), c.code != HttpErrorCode::None) << c.name;
        if (c.code != HttpErrorCode::None) {
            EXPECT_FALSE(reply.error.message.empty()) << c.name;
        }
    }
}

// Each refusal message names its cause: the status number, the refused type, or that the body is
// not JSON.
TEST(JsonReply, RefusalMessagesSayWhich) {
    EXPECT_NE(JsonReply::read(answer(500, "text/html", "{}")).error.message.find("500"), std::string::npos);
    EXPECT_NE(JsonReply::read(answer(200, "application/json", "{}")).error.message.find("application/json"),
              std::string::npos);
    EXPECT_NE(JsonReply::read(answer(200, "text/html", "<html>Bad Gateway</html>")).error.message.find("not a JSON"),
              std::string::npos);
}

TEST(JsonReply, AcceptedReplyCarriesTheParsedValue) {
    auto reply = JsonReply::read(answer(200, "text/html; charset=utf-8", R"({"code":"20011","msg":"登录成功!"})"));
    ASSERT_TRUE(reply.accepted());
    // "code" is kept as the string it was sent as, not turned into a number.
    EXPECT_EQ(reply.json["code"], "20011");
    EXPECT_EQ(reply.json["msg"], "登录成功!");
}
