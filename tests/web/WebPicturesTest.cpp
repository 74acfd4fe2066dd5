// The pictures a page fetches, as a hostile server serves them: a few at a time, their bytes
// counted against the page's picture budget as they arrive, one past what a picture may be dropped
// as soon as its length or its first bytes say so, and what is still coming cancelled when the page
// goes. The page finishes loading all the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/CurlHttpClient.h"
#include "platform/render/HtmlPage.h"
#include "platform/ui/WebPictures.h"
#include "tests/support/RawServer.h"
#include "tests/web/PeakHeap.h"
#include "tests/web/WebWorld.h"

using platform::WebPictures;
using web_test::WebWorld;
using Events = std::vector<std::string>;

namespace {

// A page of `count` pictures, each at its own address under `base`.
std::string picturesPage(int count, const std::string& base = "https://img.host/") {
    std::string html = "<p>今日配送</p>";
    for (int i = 0; i < count; ++i) html += "<img src='" + base + "p" + std::to_string(i) + ".png'>";
    return html;
}

TEST(WebPictures, AFewAreFetchedAtATimeTheRestWaitingAndThePageFinishes) {
    WebWorld w;
    w.show(picturesPage(100));
    const std::string picture = web_test::pngOf(20, 20);
    std::size_t most = 0, taken = 0;
    int answered = 0;
    std::shared_ptr<platform::HttpAllowance> allowance;
    while (!w.http->pending().empty()) {
        most = std::max(most, w.http->pending().size());
        const auto& request = w.http->request(w.http->pending().front());
        EXPECT_EQ(request.request.maxBodyBytes, WebPictures::kMaxPictureBytes);
        // One budget for all the page's pictures.
        if (!allowance) allowance = request.request.allowance;
        EXPECT_EQ(request.request.allowance, allowance);
        // Every third one missing; one at a time, so that the next waits for it.
        if (answered++ % 3 == 0) {
            w.http->reply(request.id, 404, "text/html", "not found");
            taken += 9;
        } else {
            w.http->reply(request.id, 200, "image/png", picture);
            taken += picture.size() + 20 * 20 * 4;
        }
        w.run();
    }
    EXPECT_EQ(most, WebPictures::kMaxFetches);
    EXPECT_EQ(w.http->count(), 100u);
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    ASSERT_TRUE(allowance);
    // What the answers took as fetched, and the pictures as decoded.
    EXPECT_EQ(allowance->left(), WebPictures::kMaxPictureMemory - taken);
}

// Once what the page's pictures took reaches the budget, those still waiting are left out unfetched.
TEST(WebPictures, FetchedBytesCountAgainstThePagesBudgetAsTheyArrive) {
    WebWorld w;
    w.show(picturesPage(100));
    // Not pictures at all: what they take is their bytes alone, 8 of them the whole budget.
    const std::string filler(WebPictures::kMaxPictureMemory / 8, 'x');
    while (!w.http->pending().empty()) {
        w.http->reply(w.http->pending().front(), 200, "image/png", filler);
        w.run();
    }
    EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
    // The eighth answer spends the budget: the three then on their way are refused as they come.
    EXPECT_EQ(w.http->count(), 8u + WebPictures::kMaxFetches - 1);
}

// Leaving the page in any way cancels the pictures still coming, and those waiting are never asked for.
TEST(WebPictures, LeavingThePageCancelsWhatIsStillComing) {
    struct Case {
        const char* name;
        std::function<void(WebWorld&)> leave;
        Events events;
    };
    const Case cases[] = {
        {"a new page", [](WebWorld& w) { w.web->loadHTMLString("<p>下一页</p>", ""); }, {"start", "start", "finish"}},
        {"stopped", [](WebWorld& w) { w.web->stopLoading(); }, {"start"}},
        {"the web view gone",
         [](WebWorld& w) {
             w.web->removeFromSuperview();
             w.web.reset();
         },
         {"start"}},
        {"dropped, its change laid out past its budget",
         [](WebWorld& w) {
             std::dynamic_pointer_cast<platform::HtmlPage>(w.web->document())->setLayoutBudget(0);
             w.web->stringByEvaluatingJavaScriptFromString(
                 "document.getElementsByTagName('p')[0].textContent = new Array(3000).join('字 ')");
             ASSERT_EQ(w.web->document(), nullptr);
         },
         {"start", "fail -1017"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebWorld w;
        w.show(picturesPage(100));
        const auto coming = w.http->pending();
        ASSERT_EQ(coming.size(), WebPictures::kMaxFetches);
        c.leave(w);
        w.run();
        for (auto id : coming) EXPECT_TRUE(w.http->request(id).cancelled()) << id;
        // Their answers come too late to start the rest.
        for (auto id : coming) w.http->reply(id, 200, "image/png", web_test::pngOf(20, 20));
        w.run();
        EXPECT_EQ(w.http->count(), WebPictures::kMaxFetches);
        EXPECT_EQ(w.recorder->events, c.events);
    }
}

// The requests a client has on their way at once, at most.
class CountingClient final : public platform::HttpClient {
public:
    explicit CountingClient(std::shared_ptr<platform::HttpClient> inner) : inner_(std::move(inner)) {}
    bool start(platform::HttpRequest request, Completion completion) override {
        const bool started = inner_->start(std::move(request), [this, completion](const platform::HttpResult& r) {
            --open_;
            completion(r);
        });
        if (started) most_ = std::max(most_, ++open_);
        return started;
    }
    platform::HttpResult send(platform::HttpRequest request) override { return inner_->send(std::move(request)); }
    int most() const { return most_; }

private:
    std::shared_ptr<platform::HttpClient> inner_;
    int open_ = 0, most_ = 0;
};

// The real client against a server that sends each of 100 pictures 16 MB long, saying so or not:
// the page holds at most what its few fetches may each take of one picture at once, and finishes.
TEST(WebPictures, AHundredPicturesOf16MBHoldLittleAtOnce) {
    constexpr std::size_t kSixteenMB = 16 * 1024 * 1024;
    struct Case {
        const char* name;
        bool saysItsLength;
    };
    for (const Case& c : {Case{"announced", true}, Case{"unannounced", false}}) {
        SCOPED_TRACE(c.name);
        testing_support::RawServer server(testing_support::RawServer::fillerAnswer(kSixteenMB, c.saysItsLength));
        WebWorld w;
        auto client = std::make_shared<CountingClient>(std::make_shared<platform::CurlHttpClient>());
        w.process.process().set<platform::HttpClient>(client);
        const web_test::PeakHeap peak;
        w.web->loadHTMLString(picturesPage(100, server.url("/")), "");
        ASSERT_TRUE(w.process.loop().runUntil([&] { return !w.web->isLoading(); }, 60.0));
        const std::size_t grown = peak.grown();
        EXPECT_EQ(w.recorder->events, (Events{"start", "finish"}));
        EXPECT_EQ(client->most(), int(WebPictures::kMaxFetches));
        // Unbounded, all were fetched at once and each held whole: 1.6 GB. Now four at most, each
        // dropped at its length or its first byte past 8 MB, and one of them growing.
        EXPECT_LT(grown, (WebPictures::kMaxFetches + 1) * WebPictures::kMaxPictureBytes) << grown;
        RecordProperty("grown_kb", static_cast<int>(grown / 1024));
    }
}

}  // namespace
