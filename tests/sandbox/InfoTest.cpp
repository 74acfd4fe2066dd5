/*
 * Checks the information pages. The message list comes ten at a time, newest first. Message and
 * help pages point their pictures at this server's own origin, and the picture itself is served as
 * PNG. The store page answers at two addresses.
 */
#include <gtest/gtest.h>

#include "tests/sandbox/SandboxClient.h"

namespace sandbox_test {
namespace {

using sandbox::InProcessSandbox;

const std::string kNotices = SandboxClient::main("/Home/Notice/lists");
const std::string kNotice = SandboxClient::main("/Home/Notice/views");
const std::string kHelp = SandboxClient::main("/Home/Index/help");

// The messages come newest first, a page at a time; their pages address their pictures here,
// since the app shows a page without a base address.
TEST(SandboxInfo, MessagesPageAndTheirPicturesLeadToThisServer) {
    InProcessSandbox sandbox;
    SandboxClient client(sandbox);
    const Json first = client.api(kNotices, {{"page", "0"}, {"notice_type", "1"}});
    ASSERT_EQ(first["code"], 10000);
    // Twelve messages give a full first page of ten and a second page of two; page 2 is past the
    // end and answers 10001.
    ASSERT_EQ(first["data"]["lists"].size(), 10u);
    EXPECT_EQ(first["data"]["lists"][0]["id"], 301);
    EXPECT_GT(first["data"]["lists"][0]["addtime"], first["data"]["lists"][1]["addtime"]);
    const Json second = client.api(kNotices, {{"page", "1"}, {"notice_type", "1"}});
    EXPECT_EQ(second["data"]["lists"].size(), 2u);
    EXPECT_EQ(client.code(kNotices, {{"page", "2"}, {"notice_type", "1"}}), 10001);

    // Built from the running sandbox's port, so the pages must name this exact server rather than
    // a relative path.
    const std::string pictures = "src=\"http://127.0.0.1:" + std::to_string(sandbox.port()) + "/pictures/notice.png\"";
    const Json rain = client.api(kNotice, {{"id", "303"}});
    EXPECT_NE(rain["data"]["content"].get<std::string>().find(pictures), std::string::npos) << rain.dump();
    const Json topic = client.api(kHelp, {{"id", "3"}});
    EXPECT_NE(topic["data"]["content"].get<std::string>().find(pictures), std::string::npos) << topic.dump();
    httplib::Client raw("127.0.0.1", sandbox.port());
    auto picture = raw.Get("/pictures/notice.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
}

TEST(SandboxInfo, TheStorePageIsServedAtTheSettingsAddresses) {
    InProcessSandbox sandbox;
    httplib::Client raw("127.0.0.1", sandbox.port());
    // Both addresses must serve the store page, recognised by the text each one must contain.
    for (const char* path : {"/store/courier", "/store/courier/review"}) {
        auto page = raw.Get(path);
        ASSERT_TRUE(page) << path;
        EXPECT_EQ(page->status, 200) << path;
        EXPECT_NE(page->body.find("Tarvolo服务者"), std::string::npos) << path;
    }
}

}  // namespace
}  // namespace sandbox_test
