/*
 * Checks two multipart upload helpers by installing a scripted HTTP client in the test process and
 * comparing what they send, byte for byte, with expected text. Each test scripts the answer for
 * kUrl with answer() or respondTo, calls a helper, and then reads the recorded request through
 * http->last() and http->count(). The fixture writes a small PNG under the process's home folder.
 * pngOf re-encodes that file, so the expected body carries the same bytes the helper sends.
 * Further tests cover escaping of names, the choice of boundary, image scaling, saving into the
 * documents folder and UUID text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "api/HttpHelper.h"
#include "api/RequestPostUploadHelper.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/ScriptedHttpClient.h"
#include "tests/support/TestProcess.h"

namespace {

using testing_support::ScriptedHttpClient;

// The one address every test scripts and posts to; scripted answers are looked up by this exact
// text.
constexpr const char* kUrl = "http://127.0.0.1:8080/upload";

class UploadHelpersTest : public ::testing::Test {
protected:
    // The process's HttpClient is replaced before any test body runs, so every helper call reaches
    // the scripted client and none reaches the network.
    UploadHelpersTest() { app.process().set<platform::HttpClient>(http); }

    void answer(int status, std::string body) {
        // Scripts kUrl to answer with the given status and body, always typed text/html.
        http->respondTo(kUrl, ScriptedHttpClient::makeResult(status, "text/html", std::move(body)));
    }

    // A 2x1 picture (one red, one half-transparent blue pixel) written as PNG; returns its path.
    std::string writePicture(const std::string& name) {
        // Two pixels with different colours and alphas, so a decode that drops a pixel or the
        // alpha channel would change the encoded bytes.
        auto bitmap = platform::Bitmap::create(2, 1);
        bitmap->setPixel(0, 0, {255, 0, 0, 255});
        bitmap->setPixel(1, 0, {0, 0, 255, 128});
        const auto png = bitmap->encodePNG();
        const auto path = app.home() / name;
        platform::FileManager::writeAtomically(path, std::string(png.begin(), png.end()));
        return path.string();
    }

    // What the helpers send for the picture at `path`: its PNG form as the platform writes it.
    static std::string pngOf(const std::string& path) {
        // The file is decoded and encoded again rather than read as it stands, so the expected
        // bytes are the encoder's output for these pixels.
        const auto png = platform::Bitmap::fromFile(path)->encodePNG();
        return std::string(png.begin(), png.end());
    }

    static std::size_t occurrences(const std::string& text, const std::string& needle) {
        std::size_t count = 0;
        // Each search restarts one byte after the last hit, so overlapping hits count: "aaa"
        // searched for "aa" finds offsets 0 and 1 and gives 2.
        for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
        return count;
    }

    testing_support::TestProcess app;
    // Held by shared pointer because the process keeps it as its HttpClient while the fixture
    // keeps it to script answers and read requests.
    std::shared_ptr<ScriptedHttpClient> http = std::make_shared<ScriptedHttpClient>();
};

// Fields come out sorted by name (amount, courier_id, note), not in the order given, and the file
// part comes last. The number 12.5 is written as "12.5". The body ends with the closing boundary
// and no CRLF after it.
TEST_F(UploadHelpersTest, PictureUploadBodyIsByteExact) {
    const std::string path = writePicture("head.png");
    answer(201, "{\"code\":20011}");

    const auto reply = RequestPostUploadHelper::postRequestWithURL(
        kUrl, {{"courier_id", "88"}, {"amount", 12.5}, {"note", "二楼"}}, path, "head.png");

    ASSERT_EQ(http->count(), 1u);
    const auto& sent = http->last();
    const std::string expected =
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"amount\"\r\n\r\n12.5\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"courier_id\"\r\n\r\n88\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"note\"\r\n\r\n二楼\r\n"
        "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"file\"; filename=\"head.png\"\r\n"
        "Content-Type: image/jpge,image/gif, image/jpeg, image/pjpeg, image/pjpeg\r\n\r\n" +
        pngOf(path) + "\r\n--0xKhTmLbOuNdArY--";
    EXPECT_EQ(sent.body, expected);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.request.header("Content-Type"), "multipart/form-data; boundary=0xKhTmLbOuNdArY");
    // Content-Length must equal the body's size in bytes, which includes the multi-byte UTF-8
    // note.
    EXPECT_EQ(sent.request.header("Content-Length"), std::to_string(expected.size()));
    // The picture helper waits 10 seconds at most.
    EXPECT_DOUBLE_EQ(sent.request.timeoutSeconds, 10.0);
    EXPECT_EQ(reply, "{\"code\":20011}");  // any 2xx counts
}

TEST_F(UploadHelpersTest, PictureUploadWithoutPictureSendsFieldsAndEndLine) {
    answer(200, "ok");
    // With no picture path, the name argument is not used, and no file part is written.
    EXPECT_EQ(RequestPostUploadHelper::postRequestWithURL(kUrl, {{"a", "1"}}, std::nullopt, "ignored.png"), "ok");
    // The CRLF that would end the file part's data still comes before the end line, giving
    // "1\r\n\r\n--" after the last value.
    EXPECT_EQ(http->last().body,
              "--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n\r\n--0xKhTmLbOuNdArY--");
}

// A redirect status, a server error and a 200 whose body is not valid UTF-8 each give nullopt, not
// the body text.
TEST_F(UploadHelpersTest, PictureUploadAnswersNoneUnlessA2xxTextCameBack) {
    const struct {
        const char* name;
        platform::HttpResult result;
    } cases[] = {
        {"status 300", ScriptedHttpClient::makeResult(300, "text/html", "moved")},
        {"status 500", ScriptedHttpClient::makeResult(500, "text/html", "error")},
        {"not UTF-8", ScriptedHttpClient::makeResult(200, "text/html", "\xff\xfe")},
    };
    for (const auto& c : cases) {
        // Cleared before each case, so only that case's result can answer.
        http->clearResponders();
        http->respondTo(kUrl, c.result);
        EXPECT_EQ(RequestPostUploadHelper::postRequestWithURL(kUrl, {{"a", "1"}}, std::nullopt, ""), std::nullopt)
            << c.name;
    }
    http->clearResponders();  // no answer at all: a transport failure
    EXPECT_EQ(RequestPostUploadHelper::postRequestWithURL(kUrl, {{"a", "1"}}, std::nullopt, ""), std::nullopt);
}

// A picture path that cannot be read makes the helper give up before it sends anything.
TEST_F(UploadHelpersTest, UnreadablePictureSendsNothing) {
    answer(200, "ok");
    EXPECT_EQ(RequestPostUploadHelper::postRequestWithURL(kUrl, {}, (app.home() / "missing.png").string(), "x.png"),
              std::nullopt);
    EXPECT_EQ(http->count(), 0u);
}

// A quote in a name or filename becomes %22, and CR and LF become %0D and %0A, so no text can
// close the header early. A value that holds the default boundary line moves the helper to a
// boundary with a suffix.
TEST_F(UploadHelpersTest, NamesAndValuesCannotInjectParts) {
    answer(200, "ok");
    const std::string picture = writePicture("p.png");
    RequestPostUploadHelper::postRequestWithURL(
        kUrl,
        {{"a\"; filename=\"evil.sh", "1"},
         {"b\r\n\r\nInjected", "2"},
         {"c", "x\r\n--0xKhTmLbOuNdArY\r\nContent-Disposition: form-data; name=\"role\"\r\n\r\nadmin"}},
        picture, "p.png\"\r\nContent-Type: text/html");
    const auto& sent = http->last();

    EXPECT_NE(sent.body.find("name=\"a%22; filename=%22evil.sh\""), std::string::npos);
    EXPECT_NE(sent.body.find("name=\"b%0D%0A%0D%0AInjected\""), std::string::npos);
    EXPECT_NE(sent.body.find("filename=\"p.png%22%0D%0AContent-Type: text/html\""), std::string::npos);
    // A value holding the usual boundary line gets another boundary; the body still has four parts.
    const std::string contentType = sent.request.header("Content-Type");
    // The offset of 9 is the length of "boundary=", so substr keeps only the boundary text.
    const std::string boundary = contentType.substr(contentType.find("boundary=") + 9);
    EXPECT_EQ(boundary, "0xKhTmLbOuNdArY-1");
    EXPECT_EQ(occurrences(sent.body, "--" + boundary), 5u);  // four part lines and the end line
    // The body opens with the changed boundary, which shows the change reaches the first part line
    // as well as the header.
    EXPECT_TRUE(sent.body.starts_with("--0xKhTmLbOuNdArY-1\r\n"));
}

TEST_F(UploadHelpersTest, ScaledImageKeepsProportionsOfTheWidth) {
    const auto image = platform::Image::withBitmap(platform::Bitmap::create(200, 100));
    // A 200 x 100 image fitted to 100 x 100 gets a width of 100 and a height of 100 × 100 / 200 =
    // 50.
    const auto scaled = RequestPostUploadHelper::imageWithImageSimple(image, {100, 100});
    EXPECT_EQ(scaled.size(), (platform::Size{100, 50}));
}

// saveImage writes into the documents folder under the bare name it was given. Names that are
// empty, are "." or "..", hold a separator or are absolute get nullopt, and so does an empty
// image.
TEST_F(UploadHelpersTest, SavedPictureGoesToDocumentsAndNamesStayThere) {
    const auto image = platform::Image::withContentsOfFile(writePicture("source.png"));
    const auto path = RequestPostUploadHelper::saveImage(image, "photo.png");
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(std::filesystem::path(*path), platform::FileManager::documentsDirectory() / "photo.png");
    const auto saved = platform::Bitmap::fromFile(*path);
    ASSERT_TRUE(saved);
    // The red first pixel read back from the saved file shows the picture's content was kept.
    EXPECT_EQ(saved->pixel(0, 0), (platform::Bitmap::Pixel{255, 0, 0, 255}));

    for (const char* name : {"", ".", "..", "../escape.png", "sub/photo.png", "/tmp/abs.png"}) {
        EXPECT_EQ(RequestPostUploadHelper::saveImage(image, name), std::nullopt) << name;
    }
    // The traversal name must not have put a file in the home folder outside documents.
    EXPECT_FALSE(std::filesystem::exists(app.home() / "escape.png"));
    EXPECT_EQ(RequestPostUploadHelper::saveImage(platform::Image(), "empty.png"), std::nullopt);
}

TEST_F(UploadHelpersTest, UuidTextIsUpperCaseAndNew) {
    // Upper-case hex, version digit 4, and variant digit 8, 9, A or B.
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    const std::string first = RequestPostUploadHelper::generateUuidString();
    EXPECT_TRUE(std::regex_match(first, form)) << first;
    // Two calls in a row must give different text.
    EXPECT_NE(first, RequestPostUploadHelper::generateUuidString());
}

// Fields are sorted by name (kind before user_id), and files are sorted by field name (attach
// before upfile). The body opens with a CRLF before the first boundary, quotes the content type,
// and ends with "--\r\n". File bytes, including CRLF and NUL, go through unchanged.
TEST_F(UploadHelpersTest, MultiFileUploadBodyIsByteExact) {
    const auto folder = app.home() / "out";
    // The length of 10 keeps the embedded NUL and "end"; built from the literal alone, the string
    // would stop at the NUL.
    platform::FileManager::writeAtomically(folder / "log.txt", std::string("line\r\n\0end", 10));
    platform::FileManager::writeAtomically(folder / "a.bin", "AB");
    answer(200, "done");

    // Starts at -1 so the test can tell whether the helper wrote a code at all.
    std::int16_t retCode = -1;
    const auto reply = HttpHelper::httpPostUpload(kUrl, {{"user_id", 7}, {"kind", "log"}},
                                                  {{"upfile", (folder / "log.txt").string()},
                                                   {"attach", (folder / "a.bin").string()}},
                                                  retCode);
    EXPECT_EQ(reply, "done");
    EXPECT_EQ(retCode, 0);

    const auto& sent = http->last();
    const std::string contentType = sent.request.header("Content-Type");
    std::smatch m;
    // The boundary is "Boundary-" followed by a decimal number, which must fall between 123400 and
    // 9999998.
    ASSERT_TRUE(std::regex_match(contentType, m, std::regex("multipart/form-data; boundary=(Boundary-([0-9]+))")));
    const std::string b = m[1];
    const long number = std::stol(m[2]);
    EXPECT_GE(number, 123400);
    EXPECT_LE(number, 9999998);
    const std::string expected =
        "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"kind\"\r\n\r\nlog" +
        "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"user_id\"\r\n\r\n7" +
        "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"attach\"; filename=\"a.bin\"\r\n" +
        "Content-Type: \"application/octet-stream\"\r\n\r\nAB" +
        "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"upfile\"; filename=\"log.txt\"\r\n" +
        "Content-Type: \"application/octet-stream\"\r\n\r\n" + std::string("line\r\n\0end", 10) +
        "\r\n--" + b + "--\r\n";
    EXPECT_EQ(sent.body, expected);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.request.header("Content-Length"), std::to_string(expected.size()));
    // This helper waits 60 seconds, against 10 for the picture helper.
    EXPECT_DOUBLE_EQ(sent.request.timeoutSeconds, 60.0);
}

// Unlike the picture helper, this one treats 201 as failure. Anything but success (a 201, no
// answer, or an unreadable file) gives nullopt with retCode 1.
TEST_F(UploadHelpersTest, MultiFileUploadReturnCodes) {
    std::int16_t retCode = -1;
    answer(201, "created");
    EXPECT_EQ(HttpHelper::httpPostUpload(kUrl, {{"a", "1"}}, {}, retCode), std::nullopt);
    EXPECT_EQ(retCode, 1);

    http->clearResponders();
    retCode = -1;
    EXPECT_EQ(HttpHelper::httpPostUpload(kUrl, {{"a", "1"}}, {}, retCode), std::nullopt);  // no answer
    EXPECT_EQ(retCode, 1);

    answer(200, "ok");
    // The count before the call shows that a missing file stops the upload before any request is
    // made.
    const std::size_t before = http->count();
    retCode = -1;
    EXPECT_EQ(HttpHelper::httpPostUpload(kUrl, {}, {{"f", (app.home() / "missing.bin").string()}}, retCode),
              std::nullopt);
    EXPECT_EQ(retCode, 1);
    EXPECT_EQ(http->count(), before);  // nothing sent
}

TEST_F(UploadHelpersTest, MultiFileUploadNamesCannotInjectParts) {
    // A quote in the file's own name must be escaped in filename= just as in name=.
    platform::FileManager::writeAtomically(app.home() / "x\"y.bin", "data");
    answer(200, "ok");
    std::int16_t retCode = -1;
    HttpHelper::httpPostUpload(kUrl, {{"n\r\nX-Injected: 1", "v"}}, {{"f\"", (app.home() / "x\"y.bin").string()}},
                               retCode);
    const std::string& body = http->last().body;
    EXPECT_NE(body.find("name=\"n%0D%0AX-Injected: 1\""), std::string::npos);
    EXPECT_NE(body.find("name=\"f%22\"; filename=\"x%22y.bin\""), std::string::npos);
}

}  // namespace
