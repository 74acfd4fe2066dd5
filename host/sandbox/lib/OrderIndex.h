#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace sandbox {

struct Order;

// The open orders by their shop's place (every order of a shop shares it, each place's orders in
// id order) and the orders under way, kept as orders change stage. A list request measures each
// place once and takes orders only as far as its page reaches, so it costs the same with seven
// open orders or thousands.
class OrderIndex {
public:
    struct Found {
        double metres;
        std::int64_t id;
    };

    void clear();
    // Files the order by its stage: open, under way (allocated or at the shop), or neither.
    void add(const Order& order);
    void remove(const Order& order);

    std::size_t openCount() const { return openCount_; }
    const std::set<std::int64_t>& underWay() const { return underWay_; }

    // The first `limit` open orders, nearest to the point first and ties by id, among the places
    // whose distance in metres `wanted` accepts.
    std::vector<Found> nearestOpen(double latitude, double longitude, std::size_t limit,
                                   const std::function<bool(double)>& wanted) const;

private:
    std::map<std::pair<double, double>, std::set<std::int64_t>> openByPlace_;
    std::set<std::int64_t> underWay_;
    std::size_t openCount_ = 0;
};

}  // namespace sandbox
