#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace sandbox {

using Json = nlohmann::json;

// The platform's reply envelope: {"code", "msg", "data"}, list rows under "data"."lists".
class ApiReply {
public:
    static Json make(int code, const std::string& msg, Json data = Json::object());
    // What an endpoint answers before its screen needs more: code 10000, nothing in it.
    static Json empty();
    // One page of `rows`: page 0 is always code 10000 (possibly with no rows), a later page
    // without rows is 10001, the platform's "no more".
    static Json page(const Json& rows, std::int64_t page, std::int64_t perPage);
    // The reply of page `page` whose rows are `slice`.
    static Json pageOf(Json slice, std::int64_t page);
};

}  // namespace sandbox
