#include "host/sandbox/lib/SandboxStateFile.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace sandbox {
namespace {

std::string megabytes(std::uintmax_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB"; }

}  // namespace

std::optional<SandboxStateFile::Kept> SandboxStateFile::read() const {
    // Read against the bound, should the file grow while it is read; a larger one is not read.
    std::error_code error;
    const std::optional<std::string> file = platform::FileManager::readFile(path_, error, kMaxBytes);
    if (!file) {
        if (error == std::errc::no_such_file_or_directory) return std::nullopt;
        if (error == std::errc::file_too_large)
            throw SandboxStateError("it is larger than the " + megabytes(kMaxBytes) + " a state may take");
        // Anything else (a folder, a pipe that would hold the start for good) is set aside as well.
        if (error == std::errc::is_a_directory || error == std::errc::invalid_argument)
            throw SandboxStateError("it is not a file");
        throw SandboxStateError("the file cannot be read (" + error.message() + ")");
    }
    const std::string& text = *file;
    // Held to the depth of any JSON from outside: every copy of a part, and the parse itself,
    // recurses once a level, so a file nested deep enough ends the program at each start.
    std::optional<Json> parsed = platform::parseJson(text);
    if (!parsed) throw SandboxStateError("it is not JSON (cut short, or bytes after it?) or nests too deep");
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

bool SandboxStateFile::write(const Json& parts, int port, std::string& failure) {
    const Json json = {{"sandbox_state", kFormat}, {"port", port}, {"parts", parts}};
    const std::string text = json.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
    std::lock_guard<std::mutex> lock(writing_);
    if (text == written_) return true;
    // The next start would set a larger file aside and begin from the demo data: the one written
    // last is kept instead, and read back whole.
    if (text.size() > kMaxBytes) {
        failure = "the state has grown to " + megabytes(text.size()) + ", past the " + megabytes(kMaxBytes) +
                  " a start reads back";
        return false;
    }
    if (std::error_code error; !platform::FileManager::writeAtomically(path_, text, 0600, error)) {
        failure = "the file or its folder cannot be written (" + error.message() + ")";
        return false;
    }
    written_ = text;
    return true;
}

std::filesystem::path SandboxStateFile::setAside() const {
    std::error_code ec;
    return platform::FileManager::moveAside(path_, ec) ? platform::FileManager::asidePath(path_)
                                                       : std::filesystem::path();
}

}  // namespace sandbox
