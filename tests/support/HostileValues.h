#pragma once
#include <cstddef>
#include <string>

#include "platform/foundation/Value.h"

namespace testing_support {

// What a hostile server sends, for tests of the places that read, format or store its values.

// `piece` `times` over: "a\n" x 30000 is a text of many lines.
inline std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// `open` `levels` times, `inner`, then `close` as often: nestedText(3, "[", "1", "]") is "[[[1]]]".
inline std::string nestedText(std::size_t levels, const std::string& open, const std::string& inner,
                              const std::string& close) {
    return repeated(open, levels) + inner + repeated(close, levels);
}

// JSON text of `levels` nested arrays around `inner`.
inline std::string nestedArrays(std::size_t levels, const std::string& inner = "\"x\"") {
    return nestedText(levels, "[", inner, "]");
}

// A value of `levels` nested arrays (or objects under "k") around a text, built as code could build
// it: without a parser and without recursion.
inline platform::Json nestedValue(std::size_t levels, bool objects = false) {
    platform::Json v = "leaf";
    for (std::size_t i = 0; i < levels; ++i) {
        platform::Json outer = objects ? platform::Json::object() : platform::Json::array();
        if (objects) {
            outer["k"] = std::move(v);
        } else {
            outer.push_back(std::move(v));
        }
        v = std::move(outer);
    }
    return v;
}

}  // namespace testing_support
