/*
 * A fixed table of push floods, each with a name, a line count and a maker that builds the line
 * generator from an order number. start looks a flood up by name, has the sandbox spawn a new
 * order, and hands the count and the generator made from that order to the sandbox's push flood.
 * names gives the table's names in table order, built once on first call.
 */
#include "host/desktop/PushFloods.h"

#include <cstdint>
#include <functional>

#include "host/sandbox/lib/SandboxServer.h"

namespace {

using sandbox::PushMessage;

struct Flood {
    const char* name;
    std::uint64_t count;
    // Made with the order a flood may name (a new one, announced before it).
    std::function<sandbox::PushHub::FloodLine(std::int64_t order)> lines;
};

// The generator ignores the line index and returns the same line every time; message.line() is
// called once, when the generator is made.
sandbox::PushHub::FloodLine same(PushMessage message) {
    return [line = message.line()](std::uint64_t) { return line; };
}

const std::vector<Flood>& floods() {
    static const std::vector<Flood> all = {
        {"flood-publish", 90800,
         [](std::int64_t order) {
             return same({"publish", "新订单", "附近有新订单", std::to_string(order)});
         }},
        {"flood-distinct", 100000,
         [](std::int64_t order) -> sandbox::PushHub::FloodLine {
             return [order](std::uint64_t i) {
                 const std::string n = std::to_string(i);
                 return PushMessage{"publish", "新订单 " + n, "附近有新订单 " + n, std::to_string(order + 1 + i)}
                     .line();
             };
         }},
        {"flood-choose", 100000,
         [](std::int64_t order) {
             return same({"choose", "派单", "您有新的派单，请尽快处理", std::to_string(order)});
         }},
        {"flood-garbage", 20000,
         [](std::int64_t) -> sandbox::PushHub::FloodLine {
             return [](std::uint64_t i) { return "\x01{garbage " + std::to_string(i) + " \xff\xfe :: [[[\n"; };
         }},
        {"flood-big", 120,
         [](std::int64_t order) {
             return same({"publish", "新订单", std::string(1024 * 1024, 'x'), std::to_string(order)});
         }},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& PushFloods::names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& f : floods()) out.push_back(f.name);
        return out;
    }();
    return names;
}

std::string PushFloods::start(sandbox::SandboxServer* sandbox, const std::string& name) {
    for (const auto& f : floods()) {
        if (name != f.name) continue;
        // The name matched but there is no in-process sandbox, so the line explains why nothing
        // started; an empty string is kept for names that match no flood.
        if (!sandbox) return "no in-process sandbox: floods come from the server the settings name";
        const std::int64_t order = sandbox->spawnOrder();
        const std::size_t clients = sandbox->pushFlood(f.count, f.lines(order));
        return std::string(f.name) + ": " + std::to_string(f.count) + " lines to " + std::to_string(clients) +
               " push clients, after new order " + std::to_string(order);
    }
    return {};
}
