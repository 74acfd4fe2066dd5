#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace sandbox {

// Pages of the platform's web host that the app shows in its web views, each a file of the data
// folder's "pages": "/webapp/demo" (the drawer demonstration's web screen), "/webapp/pay" (a
// payment page whose result the payment web view turns into an alert) and "/Webapp/Index/zcxy"
// (the registration terms).
std::optional<std::string> webPage(const std::filesystem::path& dataDirectory, const std::string& path);

}  // namespace sandbox
