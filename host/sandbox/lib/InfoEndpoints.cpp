/*
 * Answers the app's informational and earnings requests from the sandbox world: version and
 * daily-picture settings, feedback, message and help lists with their details, and the courier's
 * vault figures. List answers are built from the world's data, ordered, and handed to
 * ApiReply::page with the form's page and a per-page count clamped to 1..100. Vault figures group
 * the courier's delivered orders by the ChinaCalendar day of their finish time, latest day first,
 * and a day counts as settled once it lies settleAfterDays or more before today. addInfoEndpoints
 * registers each handler on the router with its path and field names, and several paths get only
 * an empty reply.
 */
#include <cmath>
#include <cstdio>
#include <map>

#include "host/sandbox/lib/ChinaCalendar.h"
#include "host/sandbox/lib/EndpointSupport.h"

namespace sandbox {
namespace {

// Upper bound on rows per page, whatever perpage asks for.
constexpr std::int64_t kMaxPerPage = 100;

// Money as text with two decimals: 12.5 becomes "12.50", 3 becomes "3.00".
std::string yuan(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// The form's perpage, or the settings' pageSize when it is not given, clamped to 1..100: 0 gives 1
// and 500 gives 100.
std::int64_t perPage(ApiRequest& request) {
    const auto fallback = static_cast<std::int64_t>(request.world.data().settings.pageSize);
    return std::min(kMaxPerPage, std::max<std::int64_t>(1, request.form.count("perpage", fallback)));
}

// Data ids may be JSON strings or numbers. A number is compared by its dumped text, so id 7
// matches the form's "7".
std::string idText(const Json& id) { return id.is_string() ? id.get<std::string>() : id.dump(); }

// A page's text with its pictures ("src=\"pictures/...\"") addressed at this server: the app
// shows the text without a base address.
std::string withPictureAddresses(std::string html, const std::string& pictureBase) {
    static const std::string relative = "src=\"pictures/";
    const std::string absolute = "src=\"" + pictureBase + "/pictures/";
    // The search resumes past the inserted absolute text, so each relative address is rewritten
    // once and the text already inserted is not scanned again.
    for (auto at = html.find(relative); at != std::string::npos; at = html.find(relative, at + absolute.size()))
        html.replace(at, relative.size(), absolute);
    return html;
}

Json versionCheck(ApiRequest& request) {
    const auto& s = request.world.data().settings;
    return ApiReply::make(10000, "",
                          {{"version_code", s.versionCode}, {"version_name", s.versionName}, {"version_desc", s.versionDesc}});
}

Json dailyPicture(ApiRequest& request) {
    const auto& s = request.world.data().settings;
    return ApiReply::make(10000, "",
                          {{"img", SandboxWorld::absolute(request.pictureBase, s.dailyImage)},
                           {"url", SandboxWorld::absolute(request.pictureBase, s.dailyLink)}});
}

Json feedback(ApiRequest& request) {
    Courier& courier = courierOf(request);
    const std::string content = request.form.textOrEmpty("content");
    // An empty content is answered with code 20019 and status 0. Anything else is answered with
    // 20018 and status 1, and only then is it logged.
    Json reply = content.empty() ? ApiReply::make(20019, "反馈内容不能为空") : ApiReply::make(20018, "反馈成功，感谢您的意见");
    reply["status"] = content.empty() ? 0 : 1;
    if (!content.empty()) request.world.log("feedback from courier " + std::to_string(courier.id));
    return reply;
}

Json messageList(ApiRequest& request) {
    const double start = request.world.startTime();
    std::vector<std::pair<std::int64_t, Json>> rows;
    for (const auto& m : request.world.data().messages) {
        // A message's time is the world's start time less its age in days, floored. For example,
        // start 1000000 with daysAgo 1.5 gives 1000000 - 129600 = 870400.
        const auto added = static_cast<std::int64_t>(std::floor(start - m.daysAgo * 86400));
        rows.emplace_back(added, Json{{"id", m.id}, {"title", m.title}, {"addtime", added}});
    }
    // Newest first. The stable sort keeps messages of equal time in their data order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Json list = Json::array();
    for (auto& [added, row] : rows) list.push_back(std::move(row));
    return ApiReply::page(list, request.form.count("page", 0), perPage(request));
}

Json messageDetail(ApiRequest& request) {
    const std::string id = request.form.text("id");
    for (const auto& m : request.world.data().messages)
        if (idText(m.id) == id) {
            const auto added = static_cast<std::int64_t>(std::floor(request.world.startTime() - m.daysAgo * 86400));
            return ApiReply::make(10000, "",
                                  {{"id", m.id},
                                   {"title", m.title},
                                   {"content", withPictureAddresses(m.content, request.pictureBase)},
                                   {"addtime", added}});
        }
    // No message's id text equals the form's id. The handler answers nothing itself and throws
    // Refusal with code 10008.
    throw Refusal{10008, "此消息不存在"};
}

Json helpList(ApiRequest& request) {
    Json list = Json::array();
    for (const auto& h : request.world.data().help) list.push_back({{"id", h.id}, {"title", h.title}});
    return ApiReply::page(list, request.form.count("page", 0), perPage(request));
}

Json helpDetail(ApiRequest& request) {
    const std::string id = request.form.text("id");
    for (const auto& h : request.world.data().help)
        if (idText(h.id) == id)
            return ApiReply::make(
                10000, "",
                {{"id", h.id}, {"title", h.title}, {"content", withPictureAddresses(h.content, request.pictureBase)}});
    throw Refusal{10008, "此帮助不存在"};
}

// The courier's delivered orders by Beijing day, latest day first.
std::map<std::int64_t, std::vector<const Order*>, std::greater<>> deliveredByDay(ApiRequest& request,
                                                                                  const Courier& courier) {
    // std::greater orders the keys descending, so iterating the map gives the latest day first.
    // Orders within a day keep the order deliveredBy gave.
    std::map<std::int64_t, std::vector<const Order*>, std::greater<>> days;
    for (const Order* order : request.world.orders().deliveredBy(courier.id))
        days[ChinaCalendar::dayStart(static_cast<std::int64_t>(order->finishTime))].push_back(order);
    return days;
}

bool settled(ApiRequest& request, std::int64_t day) {
    const auto today = ChinaCalendar::dayStart(static_cast<std::int64_t>(request.world.now()));
    // A day is settled once it is settleAfterDays or more days before today's start. With
    // settleAfterDays 3, the day three days back is settled and the day two days back is not.
    return day <= today - request.world.data().settings.settleAfterDays * ChinaCalendar::kDay;
}

Json vaultTotals(ApiRequest& request) {
    Courier& courier = courierOf(request);
    std::size_t count = 0;
    double income = 0, unsettled = 0;
    for (const auto& [day, orders] : deliveredByDay(request, courier))
        for (const Order* order : orders) {
            ++count;
            income += order->serverPrice;
            // Income sums every delivered order, but the outstanding bond counts only orders on
            // days not yet settled.
            if (!settled(request, day)) unsettled += order->bondPrice;
        }
    return ApiReply::make(10000, "",
                          {{"nums", static_cast<std::int64_t>(count)}, {"price", yuan(income)}, {"bond_price", yuan(unsettled)}});
}

Json vaultDays(ApiRequest& request) {
    Courier& courier = courierOf(request);
    Json rows = Json::array();
    for (const auto& [day, orders] : deliveredByDay(request, courier)) {
        double income = 0, bond = 0;
        for (const Order* order : orders) {
            income += order->serverPrice;
            bond += order->bondPrice;
        }
        rows.push_back({{"day_time", day}, {"order_nums", std::to_string(orders.size())}, {"server_price", yuan(income)},
                        {"bond_price", yuan(bond)}, {"is_settlement", settled(request, day) ? 1 : 0}});
    }
    return ApiReply::page(rows, request.form.count("page", 0), perPage(request));
}

Json vaultDayOrders(ApiRequest& request) {
    Courier& courier = courierOf(request);
    const auto time = request.form.integer("time");
    // Accepts times from 0 up to 253402300799, the year-9999 bound the comment states. Anything
    // outside is a field error rather than a calendar lookup.
    if (time < 0 || time > 253402300799) throw FieldError("time", false);  // up to the year 9999
    // Any time within a day selects that whole day, since both this and the map's keys go through
    // dayStart.
    const auto day = ChinaCalendar::dayStart(time);
    Json rows = Json::array();
    const auto days = deliveredByDay(request, courier);
    // A day with no deliveries yields an empty page rather than an error.
    if (auto it = days.find(day); it != days.end())
        for (const Order* order : it->second)
            rows.push_back({{"order_id", std::to_string(order->id)}, {"server_price", yuan(order->serverPrice)},
                            {"bond_price", yuan(order->bondPrice)}});
    return ApiReply::page(rows, request.form.count("page", 0), perPage(request));
}

Json vaultMonths(ApiRequest& request) {
    Courier& courier = courierOf(request);
    const auto now = static_cast<std::int64_t>(request.world.now());
    std::vector<VaultMonth> months;
    for (const auto& m : request.world.data().months)
        if (m.courier == courier.id) months.push_back(m);
    // Ascending monthsAgo puts the most recent month first. Equal values keep their data order.
    std::stable_sort(months.begin(), months.end(), [](const auto& a, const auto& b) { return a.monthsAgo < b.monthsAgo; });
    Json rows = Json::array();
    for (const auto& m : months) {
        // The settlement time is counted in whole days from the start of the month given by
        // monthsAgo - 1: settledOnDay 1 is that month's start, and settledOnDay 5 is four days
        // later.
        const auto settledAt = ChinaCalendar::monthStart(now, m.monthsAgo - 1) + (m.settledOnDay - 1) * ChinaCalendar::kDay;
        rows.push_back({{"mouth", ChinaCalendar::monthStart(now, m.monthsAgo)}, {"bond_price", yuan(m.bondPrice)},
                        {"is_settlement", m.settled ? 1 : 0}, {"settlement_time", m.settled ? settledAt : 0}});
    }
    return ApiReply::page(rows, request.form.count("page", 0), perPage(request));
}

Json nothingYet(ApiRequest&) { return ApiReply::empty(); }

}  // namespace

// Each route lists the form fields it is registered with, beside the handler that answers it. All
// paths are built with ApiRouter::mainPath.
void addInfoEndpoints(ApiRouter& router) {
    router.add(ApiRouter::mainPath("/Home/Index/versionCheck"), {"app_type", "phone_type"}, versionCheck);
    router.add(ApiRouter::mainPath("/Home/Index/firstSlides"), {"app_type", "user_terminal"}, dailyPicture);
    router.add(ApiRouter::mainPath("/UserCenter/Index/addAdvice"), {"user_id", "content", "app_type"}, feedback);
    router.add(ApiRouter::mainPath("/Home/Notice/lists"), {"page", "notice_type"}, messageList);
    router.add(ApiRouter::mainPath("/Home/Notice/views"), {"id"}, messageDetail);
    router.add(ApiRouter::mainPath("/Home/Index/helpCategory"), {"page"}, helpList);
    router.add(ApiRouter::mainPath("/Home/Index/help"), {"id"}, helpDetail);
    router.add(ApiRouter::mainPath("/Home/Vault/index"), {"user_id"}, vaultTotals);
    router.add(ApiRouter::mainPath("/Home/Vault/day"), {"user_id", "page", "perpage"}, vaultDays);
    router.add(ApiRouter::mainPath("/Home/Vault/day_order"), {"user_id", "page", "time", "perpage"}, vaultDayOrders);
    router.add(ApiRouter::mainPath("/Home/Vault/month"), {"user_id", "page", "perpage"}, vaultMonths);

    // Answered with an empty reply until their screens need more.
    router.add(ApiRouter::mainPath("/Home/Index/course"), {}, nothingYet);
    router.add(ApiRouter::mainPath("/Users/User/couponExchange"), {"invite_code", "user_id", "type"}, nothingYet);
    router.add(ApiRouter::mainPath("/Home/OrderMoldova/publishScore"), {"user_id", "issue_id", "score"}, nothingYet);
    router.add(ApiRouter::mainPath("/Home/Address/add"), {"users_id", "name", "phone", "areas", "address", "tag"},
               nothingYet);
    router.add(ApiRouter::mainPath("/Home/OrderMoldova/publishChooseCoupon"), {"order_id", "coupon_id", "coupon_price"},
               nothingYet);
    router.add(ApiRouter::mainPath("Message/unread_message"), {"user_id", "mid"}, nothingYet);
}

}  // namespace sandbox
