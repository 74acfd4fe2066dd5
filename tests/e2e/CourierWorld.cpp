/*
 * Builds the test harness and the helpers that turn each app request into a blocking call. The
 * constructor installs the libcurl client, loopback reachability and the fake location into the
 * app's process. It then points the settings at the sandbox, shows a key window and creates the
 * AppManager last. call hands the client a completion that fills a shared Answer, then runs the
 * main loop until it has run. The per-endpoint helpers and hallRow are thin wrappers over call and
 * rowOf.
 */
#include "tests/e2e/CourierWorld.h"

#include "tests/support/KeyWindowOverlays.h"

#include <gtest/gtest.h>

#include "platform/foundation/Settings.h"
#include "platform/kit/ProgressHUD.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/HostReachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace e2e {

using platform::Json;

// -1 when no reply came, so a test comparing against an expected code fails rather than matching
// by accident.
std::int64_t CourierWorld::Answer::code() const {
    return reply ? platform::integerValue(platform::lookup(*reply, "code")) : -1;
}

const Json* CourierWorld::Answer::data(std::string_view key) const {
    return reply ? platform::lookup(platform::lookup(*reply, "data"), key) : nullptr;
}

// The client is created last, after the HTTP client, reachability, location and settings it works
// against are in place.
CourierWorld::CourierWorld() {
    app.process().set<platform::HttpClient>(std::make_shared<platform::CurlHttpClient>());
    app.process().set<platform::Reachability>(std::make_shared<platform::HostReachability>("127.0.0.1"));
    location = testing_support::FakeLocation::install(app.process());

    auto settings = platform::Settings::defaults();
    settings.mainApiBase = sandbox.mainBase();
    settings.orderApiBase = sandbox.orderBase();
    settings.reachabilityHost = "127.0.0.1";
    platform::Settings::setCurrent(settings);

    window_ = std::make_shared<platform::Window>();
    window_->makeKeyAndVisible();
    client = std::make_shared<AppManager>();
}

CourierWorld::~CourierWorld() = default;

bool CourierWorld::waitFor(const std::string& what, const std::function<bool()>& done) {
    // Runs on wall time for at most kWallLimit (15 s); the app's virtual clock does not move.
    const bool held = app.loop().runUntil(done, kWallLimit);
    EXPECT_TRUE(held) << what << ": nothing within " << kWallLimit << " s of wall time";
    return held;
}

CourierWorld::Answer CourierWorld::call(const std::string& what,
                                        const std::function<bool(AppManager::CallBack)>& start) {
    // Shared with the completion, which a failed wait may leave behind in the client.
    auto answer = std::make_shared<Answer>();
    answer->sent = start([answer](const platform::HttpError* error, const Json* reply) {
        answer->called = true;
        if (error) answer->error = *error;
        if (reply) answer->reply = *reply;
    });
    EXPECT_TRUE(answer->sent) << what << ": the request did not go out";
    // An unsent request gets no completion, so waiting would only burn the whole limit.
    if (answer->sent) waitFor(what, [&] { return answer->called; });
    // The message is only streamed when the expectation fails, that is when error is set, so the
    // dereference never touches an empty optional.
    EXPECT_FALSE(answer->error) << what << ": " << answer->error->message;
    // A copy is returned; a late completion writes only to the shared object.
    return *answer;
}

CourierWorld::Answer CourierWorld::logIn(const std::string& phone, const std::string& password) {
    Answer answer = call("password login of " + phone, [&](AppManager::CallBack done) {
        return client->loginWithUser(phone, password, 1, std::move(done));
    });
    // The reply goes to the session handler only when there is one.
    if (answer.reply) client->login(*answer.reply);
    return answer;
}

CourierWorld::Answer CourierWorld::hall(const std::string& page) {
    return call("hall list, page " + page,
                [&](AppManager::CallBack done) { return client->getOrderHallList(page, std::move(done)); });
}

CourierWorld::Answer CourierWorld::orderStatus(const std::string& orderId) {
    return call("status of order " + orderId,
                [&](AppManager::CallBack done) { return client->getOrderStatus(orderId, std::move(done)); });
}

CourierWorld::Answer CourierWorld::grab(const std::string& orderId) {
    // The hall sends the distance to the shop in metres, as its cell computed it.
    return call("grab of order " + orderId,
                [&](AppManager::CallBack done) { return client->submitOrder(orderId, "712.345678", std::move(done)); });
}

CourierWorld::Answer CourierWorld::arrive(const std::string& orderId) {
    return call("arrival for order " + orderId,
                [&](AppManager::CallBack done) { return client->arrive(orderId, std::move(done)); });
}

CourierWorld::Answer CourierWorld::answerAddOn(const std::string& orderId, bool accept) {
    return call("answer to the add-on of order " + orderId, [&](AppManager::CallBack done) {
        // The add-on answer travels as "1" for accept and "0" for decline.
        return client->DoAddedOrder(orderId, accept ? "1" : "0", std::move(done));
    });
}

CourierWorld::Answer CourierWorld::deliver(const std::string& orderId) {
    return call("delivery of order " + orderId,
                [&](AppManager::CallBack done) { return client->FinishOrder(orderId, std::move(done)); });
}

// Each call sends a fresh first-page hall request; the 10000 check marks a failed list separately
// from a missing row.
std::optional<Json> CourierWorld::hallRow(const std::string& orderId) {
    const Answer list = hall();
    EXPECT_EQ(list.code(), 10000) << "hall list while looking for order " << orderId;
    return rowOf(list, orderId);
}

std::vector<std::string> CourierWorld::busyTexts() const { return testing_support::busyTexts(); }

std::vector<std::string> CourierWorld::toastTexts() const { return testing_support::toastTexts(); }

// -1 for a missing row keeps it apart from a row whose field reads 0.
std::int64_t integerAt(const std::optional<Json>& row, std::string_view key) {
    return row ? platform::integerValue(platform::lookup(*row, key)) : -1;
}

// Walks data.lists and returns the first row whose order_id description equals orderId; when lists
// is not an array, or no row matches, it returns none.
std::optional<Json> CourierWorld::rowOf(const Answer& list, const std::string& orderId) {
    const Json* rows = list.data("lists");
    if (!platform::isArray(rows)) return std::nullopt;
    for (const Json& row : *rows)
        if (platform::description(platform::lookup(row, "order_id")) == orderId) return row;
    return std::nullopt;
}

}  // namespace e2e
