/*
 * Maps three fixed request paths to files in the data folder's "pages" and returns a file's bytes.
 * Nothing comes back for any other path or for a file that cannot be opened. Only these fixed
 * names reach the file system.
 */
#include "host/sandbox/lib/WebPages.h"

#include <fstream>
#include <sstream>

namespace sandbox {

std::optional<std::string> webPage(const std::filesystem::path& dataDirectory, const std::string& path) {
    const char* file = path == "/webapp/demo"         ? "demo.html"
                       : path == "/webapp/pay"        ? "pay.html"
                       : path == "/Webapp/Index/zcxy" ? "zcxy.html"
                                                      : nullptr;
    if (!file) return std::nullopt;
    std::ifstream in(dataDirectory / "pages" / file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream page;
    page << in.rdbuf();
    return page.str();
}

}  // namespace sandbox
