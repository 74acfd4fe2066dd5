#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/geo/GeoMath.h"

// One row of the order hall and of the far-away list, filled once from one item of the list
// reply's "data"."lists". Keys beginning with "user_" describe the merchant. Values that the server
// may send as anything are kept as JSON (none: the key was missing or null and the field unset).
class OrderModel {
public:
    using Value = std::optional<platform::Json>;

    std::string distance;                 // "距你%.0f米" / "距你%.2f公里"
    std::optional<std::string> merchant;  // "shop_name"; unset when missing or null
    std::string inCome;                   // "server_price"; empty when missing or null
    std::string hint;                     // " 备注 %@" of "remarks", or empty
    Value address;                        // "user_address", as it came
    std::string orderID;                  // "order_id" as decimal integer text
    std::optional<std::string> phone;     // "user_phone" as decimal integer text; unset for null
    std::string orderCount;               // "order_total"; empty when missing or null
    unsigned long after_single = 0;       // 1: the merchant added an order to the delivery
    unsigned long store_time = 0;
    unsigned long grabState = 0;          // "grab_status"
    Value merchantLatitude;               // "user_latitude", as it came; unset for null
    Value merchantLongitude;              // "user_longitude", as it came; unset for null
    Value subsidies;                      // only for grab state 3
    double numerDistance = 0;             // whole metres from the courier to the merchant

    void setValueToModel(const platform::Json& item);
    // One model per order record of a list (the reply's "data"."lists"), in order; entries that
    // are not records are skipped. The models of one list share one allocation, so a model kept
    // after the others are let go keeps their memory until it goes too.
    static std::vector<std::shared_ptr<OrderModel>> modelsFromList(const platform::Json& lists);

    // 132 points, 172 with remarks; worked out again on every read.
    double cellHeight();
    void setCellHeight(double height) { cellHeight_ = height; }

    static constexpr double kRowHeight = 132;
    static constexpr double kRemarksHeight = 40;

    // Metres between the courier's stored position and a merchant coordinate, each part read as a
    // single-precision number, as the map projects them.
    static double metresFromCourier(const Value& latitude, const Value& longitude);
    // The metres cut to whole metres; a negative or non-finite distance counts as 0.
    static double wholeMetres(double metres);
    // "距你999米" below 1000 m, "距你1.50公里" from there on.
    static std::string distanceText(double metres);

private:
    // The courier's stored position as the map places it, worked out once for a whole list.
    static platform::Coordinate courierOnTheMap();
    void fill(const platform::Json& item, const platform::Coordinate& courier);
    double cellHeight_ = kRowHeight;
};
