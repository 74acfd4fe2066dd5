/*
 * Tests the push path from raw bytes to a laid-out alert. The input is fed in pieces to a line
 * reader capped at 4096 bytes. Each complete line is parsed as JSON, turned into a message model
 * and laid out as an alert on a 320 by 568 screen. A check aborts the run when a line or the
 * pending buffer passes the cap, when a parsed payload nests past the JSON depth limit, or when an
 * alert button lands off the screen.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/PushMsgModel.h"
#include "fuzz/targets/FuzzProcess.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/render/AlertLayout.h"
#include "platform/services/PushLineReader.h"
#include "platform/ui/AlertView.h"

namespace fuzz {

namespace {
// Short lines, so that the fuzzer's inputs reach the limit.
constexpr std::size_t kMaxLine = 4096;
}  // namespace

void pushPayload(std::string_view bytes) {
    process();
    // The stream arrives in pieces; the first byte says where they are cut.
    const std::size_t piece = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes.front()) % 64;
    platform::PushLineReader reader(kMaxLine);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(bytes.substr(at, piece), [&](std::string line) {
            check(line.size() <= kMaxLine, "a push line past its limit");
            lines.push_back(std::move(line));
        });
        check(reader.pending() <= kMaxLine, "a pending push line past its limit");
    }
    for (const auto& line : lines) {
        std::optional<platform::Json> payload = platform::parseJson(line);
        if (payload) check(depthOf(*payload) <= platform::kMaxJsonDepth, "a payload deeper than the limit was read");
        // Lines that fail to parse, or that are not objects, still build an alert from a model
        // given null.
        PushMsgModel message = PushMsgModel::withDictionary(payload && payload->is_object() ? &*payload : nullptr);
        auto alert = std::make_shared<platform::AlertView>(message.title, message.content,
                                                           std::weak_ptr<platform::AlertViewDelegate>(), "确定",
                                                           std::vector<std::string>{});
        const platform::Size screen{320, 568};
        platform::AlertLayout layout = platform::AlertLayout::of(*alert, screen);
        for (const auto& button : layout.buttons())
            check(button.frame.y() >= 0 && button.frame.maxY() <= screen.height, "an alert button off the screen");
    }
}

}  // namespace fuzz
