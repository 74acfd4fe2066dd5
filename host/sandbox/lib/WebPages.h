#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace sandbox {

// Pages of the platform's web host that the app shows in its web views, each a file of the data
// folder's "pages": "/webapp/demo" (the drawer demonstration's web screen), "/webapp/pay" (a
// payment page whose own script alerts its result a second after it has loaded, "支付成功", or
// "余额不足" when its address carries "?fail=1"; the payment web view turns that into its alert)
// and "/Webapp/Index/zcxy" (the registration terms). The query is the page's to read: the same
// file answers both.
std::optional<std::string> webPage(const std::filesystem::path& dataDirectory, const std::string& path);

}  // namespace sandbox
