#include "orders/OrderModel.h"

#include <charconv>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/geo/GeoMath.h"
#include "session/UserInformationManager.h"

using platform::Json;

namespace {

// A value kept as it came; a missing key or a JSON null leaves the field unset.
OrderModel::Value keep(const Json* value) {
    if (platform::isAbsentOrNull(value)) return std::nullopt;
    return *value;
}

std::string integerText(const Json* value) { return std::to_string(platform::integerValue(value)); }

unsigned long unsignedValue(const Json* value) { return static_cast<unsigned long>(platform::integerValue(value)); }

// Coordinates travel as text or numbers; the map is fed single-precision values, as it always was.
double coordinatePart(const Json* value) { return static_cast<double>(platform::floatValue(value)); }

double storedCoordinatePart(const std::optional<std::string>& text) {
    if (!text) return 0;
    const Json value(*text);
    return coordinatePart(&value);
}

double metresBetween(const platform::MapPoint& courier, const OrderModel::Value& latitude,
                     const OrderModel::Value& longitude) {
    const platform::Coordinate shop{coordinatePart(latitude ? &*latitude : nullptr),
                                    coordinatePart(longitude ? &*longitude : nullptr)};
    return platform::GeoMath::metersBetweenMapPoints(courier, platform::GeoMath::mapPointForCoordinate(shop));
}

}  // namespace

void OrderModel::setValueToModel(const Json& item) { fill(item, courierPoint()); }

void OrderModel::fill(const Json& item, const platform::MapPoint& courier) {
    orderID = integerText(platform::lookup(item, "order_id"));
    if (const Json* name = platform::lookup(item, "shop_name"); !platform::isNull(name)) {
        merchant = platform::description(name);
    }
    orderCount = platform::description(platform::lookup(item, "order_total"));
    inCome = platform::description(platform::lookup(item, "server_price"));
    after_single = unsignedValue(platform::lookup(item, "after_single"));
    store_time = unsignedValue(platform::lookup(item, "store_time"));

    const Json* remarks = platform::lookup(item, "remarks");
    const bool noRemarks =
        platform::isAbsentOrNull(remarks) || (platform::isText(remarks) && remarks->get_ref<const std::string&>().empty());
    hint = noRemarks ? std::string() : " 备注 " + platform::description(remarks);

    address = keep(platform::lookup(item, "user_address"));
    distance.clear();
    if (const Json* number = platform::lookup(item, "user_phone"); !platform::isNull(number)) {
        phone = integerText(number);
    }
    merchantLongitude = keep(platform::lookup(item, "user_longitude"));
    merchantLatitude = keep(platform::lookup(item, "user_latitude"));
    grabState = unsignedValue(platform::lookup(item, "grab_status"));
    if (grabState == 3) subsidies = keep(platform::lookup(item, "subsidies"));

    numerDistance = wholeMetres(metresBetween(courier, merchantLatitude, merchantLongitude));
    distance = distanceText(numerDistance);
}

std::vector<std::shared_ptr<OrderModel>> OrderModel::modelsFromList(const Json& lists) {
    std::vector<std::shared_ptr<OrderModel>> models;
    if (!lists.is_array()) return models;
    models.reserve(lists.size());
    const platform::MapPoint courier = courierPoint();
    for (const Json& item : lists) {
        if (!item.is_object()) continue;
        auto model = std::make_shared<OrderModel>();
        model->fill(item, courier);
        models.push_back(std::move(model));
    }
    return models;
}

double OrderModel::cellHeight() {
    cellHeight_ = kRowHeight;
    if (!hint.empty()) cellHeight_ += kRemarksHeight;
    return cellHeight_;
}

platform::MapPoint OrderModel::courierPoint() {
    auto session = UserInformationManager::shardUIManager();
    return platform::GeoMath::mapPointForCoordinate(
        {storedCoordinatePart(session->currentLatitude()), storedCoordinatePart(session->currentLongitude())});
}

double OrderModel::metresFromCourier(const Value& latitude, const Value& longitude) {
    return metresBetween(courierPoint(), latitude, longitude);
}

double OrderModel::wholeMetres(double metres) {
    if (!std::isfinite(metres) || metres <= 0) return 0;
    return std::floor(metres);
}

std::string OrderModel::distanceText(double metres) {
    // The digits of "%.0f" and "%.2f" (to_chars rounds as printf does), without printf's format
    // parsing and locale, as this runs for every row of every list.
    const bool metresText = metres < 1000.0;
    char digits[512];  // the longest finite double, written out in full
    const auto written =
        metresText ? std::to_chars(digits, digits + sizeof digits, metres, std::chars_format::fixed, 0)
                   : std::to_chars(digits, digits + sizeof digits, metres / 1000.0, std::chars_format::fixed, 2);
    std::string text = "距你";
    text.append(digits, written.ptr);
    text += metresText ? "米" : "公里";
    return text;
}
