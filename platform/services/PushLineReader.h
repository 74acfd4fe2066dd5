#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Cuts the push stream into payload lines, one JSON payload per line ("\n" or "\r\n"; empty lines
// are keep-alives). A line longer than `maxLine` bytes (before its line feed) is dropped whole, up to its line feed, so
// a stream that never sends one holds bounded memory and costs time in proportion to its bytes.
class PushLineReader {
public:
    using OnLine = std::function<void(std::string line)>;

    explicit PushLineReader(std::size_t maxLine);

    void feed(std::string_view bytes, const OnLine& onLine);
    // Bytes of a line still waiting for its line feed.
    std::size_t pending() const { return pending_.size(); }
    // Lines dropped for their length so far.
    std::size_t dropped() const { return dropped_; }

private:
    std::size_t maxLine_;
    std::string pending_;
    bool skipping_ = false;  // inside a line that was too long, until its line feed
    std::size_t dropped_ = 0;
};

}  // namespace platform
