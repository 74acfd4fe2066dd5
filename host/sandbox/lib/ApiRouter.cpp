/*
 * Maps exact paths to endpoints. add, addReader and addPasswordCheck each register a handler with
 * its required fields, and a second registration of a path replaces the first. answer runs one
 * endpoint and turns its thrown FieldError and Refusal into replies.
 */
#include "host/sandbox/lib/ApiRouter.h"

namespace sandbox {

void ApiRouter::add(const std::string& path, std::vector<std::string> fields, Handler handler) {
    endpoints_[path] = {std::move(fields), std::move(handler)};
}

void ApiRouter::addReader(const std::string& path, std::vector<std::string> fields, Handler handler) {
    endpoints_[path] = {std::move(fields), std::move(handler), true};
}

void ApiRouter::addPasswordCheck(const std::string& path, std::vector<std::string> fields, Handler handler) {
    endpoints_[path] = {std::move(fields), std::move(handler), false, true};
}

const ApiRouter::Endpoint* ApiRouter::find(const std::string& path) const {
    auto it = endpoints_.find(path);
    return it == endpoints_.end() ? nullptr : &it->second;
}

std::vector<std::string> ApiRouter::paths() const {
    std::vector<std::string> list;
    // std::map keeps the paths sorted, so the list comes out in path order.
    for (const auto& [path, endpoint] : endpoints_) list.push_back(path);
    return list;
}

Json ApiRouter::answer(const Endpoint& endpoint, ApiRequest& request) {
    try {
        // Each required field is read before the handler runs, so a FieldError from that read
        // becomes a 10002 reply before any handler code runs. Exceptions other than FieldError and
        // Refusal are not caught here.
        for (const auto& field : endpoint.fields) request.form.textOrEmpty(field);
        return endpoint.handler(request);
    } catch (const FieldError& error) {
        return ApiReply::make(10002, error.what());
    } catch (const Refusal& refusal) {
        return ApiReply::make(refusal.code, refusal.msg);
    }
}

}  // namespace sandbox
