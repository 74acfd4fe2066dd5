/*
 * Splits incoming bytes at line feeds and keeps an unfinished line in `pending_` across feed()
 * calls.
 */
#include "platform/services/PushLineReader.h"

namespace platform {

PushLineReader::PushLineReader(std::size_t maxLine) : maxLine_(maxLine) {}

void PushLineReader::feed(std::string_view bytes, const OnLine& onLine) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        // The check runs before appending, so `pending_` never grows past `maxLine_`. Once over
        // the limit, the line's bytes are thrown away until its line feed, which clears skipping
        // without passing anything on.
        if (!skipping_ && pending_.size() + part.size() > maxLine_) {
            pending_.clear();
            pending_.shrink_to_fit();
            skipping_ = true;
            ++dropped_;
        }
        if (!skipping_) pending_.append(part);
        if (end == std::string_view::npos) return;
        bytes.remove_prefix(end + 1);
        if (skipping_) {
            skipping_ = false;
            continue;
        }
        std::string line = std::move(pending_);
        // Clearing the moved-from string makes it empty again for the next line.
        pending_.clear();
        // A trailing \r is dropped, and an empty result, such as a keep-alive, is not passed on.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) onLine(std::move(line));
    }
}

}  // namespace platform
