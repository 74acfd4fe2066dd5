/*
 * Keeps the open orders grouped under their shop's exact latitude and longitude, the allocated and
 * arrived ones in an id set, and a count of open orders. Callers remove an order before changing
 * its stage and add it after; remove finds an open order by its shop place, so that place must not
 * change while the order is filed. nearestOpen measures each place once, then takes orders place
 * by place.
 */
#include "host/sandbox/lib/OrderIndex.h"

#include <algorithm>

#include "host/sandbox/lib/Geo.h"
#include "host/sandbox/lib/OrderBook.h"

namespace sandbox {

void OrderIndex::clear() {
    openByPlace_.clear();
    underWay_.clear();
    openCount_ = 0;
}

void OrderIndex::add(const Order& order) {
    if (order.stage == OrderStage::Open) {
        // Counted only when newly inserted, so adding an order twice leaves the count right.
        if (openByPlace_[{order.merchant.latitude, order.merchant.longitude}].insert(order.id).second) ++openCount_;
    } else if (order.stage != OrderStage::Delivered) {
        underWay_.insert(order.id);
    }
}

void OrderIndex::remove(const Order& order) {
    underWay_.erase(order.id);
    auto place = openByPlace_.find({order.merchant.latitude, order.merchant.longitude});
    // Nothing filed under that place means no open order was removed, so the count stays.
    if (place == openByPlace_.end() || !place->second.erase(order.id)) return;
    --openCount_;
    // Empty places are dropped so nearestOpen stops measuring them.
    if (place->second.empty()) openByPlace_.erase(place);
}

std::vector<OrderIndex::Found> OrderIndex::nearestOpen(double latitude, double longitude, std::size_t limit,
                                                        const std::function<bool(double)>& wanted) const {
    std::vector<std::pair<double, const std::set<std::int64_t>*>> places;
    for (const auto& [where, ids] : openByPlace_) {
        const double metres = metersBetween(latitude, longitude, where.first, where.second);
        if (wanted(metres)) places.emplace_back(metres, &ids);
    }
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Whole places, nearest first, until `limit` orders lie no further than every place left;
    // no more than `limit` of one place can be among them.
    std::vector<Found> found;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto& [metres, ids] = places[i];
        std::size_t taken = 0;
        for (auto id = ids->begin(); id != ids->end() && taken < limit; ++id, ++taken) found.push_back({metres, *id});
        // Stops only once the next place is strictly further, so ties still sort by id: limit 2, A
        // at 100 m with {5, 9} and B at 100 m with {3} yields 3, 5.
        if (found.size() >= limit && (i + 1 == places.size() || places[i + 1].first > metres)) break;
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.metres != b.metres ? a.metres < b.metres : a.id < b.id; });
    if (found.size() > limit) found.resize(limit);
    return found;
}

}  // namespace sandbox
