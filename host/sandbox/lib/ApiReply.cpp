/*
 * Builds the platform's reply objects. make is the base, and empty, page and pageOf wrap list rows
 * in it. page slices a whole row set and hands the slice to pageOf, which picks the "no more"
 * code.
 */
#include "host/sandbox/lib/ApiReply.h"

namespace sandbox {

Json ApiReply::make(int code, const std::string& msg, Json data) {
    return {{"code", code}, {"msg", msg}, {"data", std::move(data)}};
}

Json ApiReply::empty() { return make(10000, "", {{"lists", Json::array()}}); }

Json ApiReply::page(const Json& rows, std::int64_t page, std::int64_t perPage) {
    Json slice = Json::array();
    const std::int64_t total = static_cast<std::int64_t>(rows.size());
    // Example, 25 rows and perPage 10: page 2 gives rows 20 to 24. Page 3 fails 3 <= 2 and is
    // empty, so it gets 10001. With 20 rows, page 2 passes the check but collects nothing, so it
    // is also 10001. A perPage of 0 or less always gives an empty slice.
    if (perPage > 0 && page >= 0 && page <= total / perPage) {
        for (std::int64_t i = page * perPage; i < total && i < (page + 1) * perPage; ++i) slice.push_back(rows[i]);
    }
    return pageOf(std::move(slice), page);
}

Json ApiReply::pageOf(Json slice, std::int64_t page) {
    // Page 0 is 10000 even when empty.
    if (page > 0 && slice.empty()) return make(10001, "已没有更多返回", {{"lists", std::move(slice)}});
    return make(10000, "", {{"lists", std::move(slice)}});
}

}  // namespace sandbox
