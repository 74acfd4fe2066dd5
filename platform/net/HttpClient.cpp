/*
 * Holds the shared, non-virtual parts of the HTTP client: builders that fill in method, content
 * type and body, a header lookup that ignores case, the lock-free byte allowance, the lookup of
 * the current Process's client, and the media-type helper.
 */
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Process.h"
#include "platform/net/FormEncoder.h"

namespace platform {

namespace {
std::string lower(std::string text) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trim(const std::string& text) {
    // Only blanks and tabs are trimmed; a string of nothing but those gives an empty one.
    auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}
}  // namespace

bool HttpAllowance::take(std::size_t bytes) {
    std::size_t left = left_.load();
    // A compare-and-swap loop: when another thread takes bytes in between, compare_exchange_weak
    // reloads left and the check runs again, so the count never goes below zero. With 100 left,
    // take(60) leaves 40, and a later take(50) fails and leaves 40.
    do {
        if (bytes > left) return false;
    } while (!left_.compare_exchange_weak(left, left - bytes));
    return true;
}

HttpRequest HttpRequest::get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

HttpRequest HttpRequest::postForm(std::string url, const FormFields& fields) {
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers.emplace_back("Content-Type", FormEncoder::kContentType);
    request.body = FormEncoder::encode(fields);
    return request;
}

HttpRequest HttpRequest::postMultipart(std::string url, const std::string& boundary, std::string body) {
    HttpRequest request;
    request.method = "POST";
    request.url = std::move(url);
    request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    request.body = std::move(body);
    return request;
}

std::string HttpRequest::header(const std::string& name) const {
    auto wanted = lower(name);
    for (const auto& [key, value] : headers)
        if (lower(key) == wanted) return value;
    return {};
}

std::shared_ptr<HttpClient> HttpClient::current() {
    return Process::exists() ? Process::current().get<HttpClient>() : nullptr;
}

std::string mediaTypeOf(const std::string& contentType) {
    // Without a ';' the whole value is used, so " Image/PNG " gives "image/png".
    return lower(trim(contentType.substr(0, contentType.find(';'))));
}

}  // namespace platform
