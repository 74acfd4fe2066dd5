/*
 * Pads a list's top by the bars' 64 points only when its frame starts above them.
 */
#include "util/ListUnderBars.h"

namespace {

constexpr double kBarsHeight = 64;

}  // namespace

void keepRowsClearOfBars(platform::ScrollView& list) {
    const double room = list.frame().y() < kBarsHeight ? kBarsHeight : 0;
    list.setContentInset({room, 0, 0, 0});
    list.setContentOffset({0, -room});
}
