#include "host/sandbox/lib/SandboxStateFile.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace sandbox {

std::optional<SandboxStateFile::Kept> SandboxStateFile::read() const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return std::nullopt;
    auto text = platform::FileManager::readFile(path_);
    if (!text) throw SandboxStateError("the file cannot be read");
    // Held to the depth of any JSON from outside: every copy of a part, and the parse itself,
    // recurses once a level, so a file nested deep enough ends the program at each start.
    std::optional<Json> parsed = platform::parseJson(*text);
    if (!parsed) throw SandboxStateError("it is not JSON (cut short?) or nests too deep");
    Json& json = *parsed;
    if (!json.is_object() || json.value("sandbox_state", Json()) != Json(kFormat))
        throw SandboxStateError("it is not a sandbox state of format " + std::to_string(kFormat));
    Kept kept;
    kept.parts = json.value("parts", Json::object());
    if (const Json port = json.value("port", Json()); port.is_number_integer() && port.get<int>() > 0 &&
                                                      port.get<int>() <= 65535)
        kept.port = port.get<int>();
    return kept;
}

bool SandboxStateFile::write(const Json& parts, int port) {
    const Json json = {{"sandbox_state", kFormat}, {"port", port}, {"parts", parts}};
    const std::string text = json.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::lock_guard<std::mutex> lock(writing_);
    if (text == written_) return true;
    if (!platform::FileManager::writeAtomically(path_, text, 0600)) return false;
    written_ = text;
    return true;
}

std::filesystem::path SandboxStateFile::setAside() const {
    std::error_code ec;
    return platform::FileManager::moveAside(path_, ec) ? platform::FileManager::asidePath(path_)
                                                       : std::filesystem::path();
}

}  // namespace sandbox
