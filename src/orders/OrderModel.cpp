#include "orders/OrderModel.h"

#include <charconv>
#include <cmath>

#include "platform/foundation/Text.h"
#include "platform/geo/GeoMath.h"
#include "session/UserInformationManager.h"

using platform::Json;

namespace {

constexpr char kRemarksPrefix[] = " 备注 ";

// A value kept as it came; a missing key or a JSON null leaves the field unset.
OrderModel::Value keep(const Json* value) {
    if (platform::isAbsentOrNull(value)) return std::nullopt;
    return *value;
}

// A value that the row shows: a missing key or a JSON null shows nothing, anything else as "%@"
// writes it.
std::string describedOrEmpty(const Json* value) {
    return platform::isAbsentOrNull(value) ? std::string() : platform::description(value);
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

// A coordinate as the map places it: projected to a map point and read back, as the distance
// between two map points is measured.
platform::Coordinate onTheMap(const platform::Coordinate& coordinate) {
    return platform::GeoMath::coordinateForMapPoint(platform::GeoMath::mapPointForCoordinate(coordinate));
}

double metresBetween(const platform::Coordinate& courier, const OrderModel::Value& latitude,
                     const OrderModel::Value& longitude) {
    const platform::Coordinate shop{coordinatePart(latitude ? &*latitude : nullptr),
                                    coordinatePart(longitude ? &*longitude : nullptr)};
    return platform::GeoMath::metersBetween(courier, onTheMap(shop));
}

// The members a row reads, found in one walk over the item rather than a search per key.
struct ItemFields {
    const Json* orderId = nullptr;
    const Json* shopName = nullptr;
    const Json* orderTotal = nullptr;
    const Json* serverPrice = nullptr;
    const Json* afterSingle = nullptr;
    const Json* storeTime = nullptr;
    const Json* remarks = nullptr;
    const Json* address = nullptr;
    const Json* phone = nullptr;
    const Json* longitude = nullptr;
    const Json* latitude = nullptr;
    const Json* grabStatus = nullptr;
    const Json* subsidies = nullptr;

    explicit ItemFields(const Json& item) {
        if (!item.is_object()) return;
        for (const auto& [key, value] : item.get_ref<const Json::object_t&>()) {
            if (const Json** slot = slotFor(key)) *slot = &value;
        }
    }

private:
    const Json** slotFor(std::string_view key) {
        switch (key.size()) {
            case 7: return key == "remarks" ? &remarks : nullptr;
            case 8: return key == "order_id" ? &orderId : nullptr;
            case 9: return key == "shop_name" ? &shopName : key == "subsidies" ? &subsidies : nullptr;
            case 10: return key == "store_time" ? &storeTime : key == "user_phone" ? &phone : nullptr;
            case 11: return key == "order_total" ? &orderTotal : key == "grab_status" ? &grabStatus : nullptr;
            case 12:
                return key == "server_price"   ? &serverPrice
                       : key == "after_single" ? &afterSingle
                       : key == "user_address" ? &address
                                               : nullptr;
            case 13: return key == "user_latitude" ? &latitude : nullptr;
            case 14: return key == "user_longitude" ? &longitude : nullptr;
            default: return nullptr;
        }
    }
};

}  // namespace

void OrderModel::setValueToModel(const Json& item) { fill(item, courierOnTheMap()); }

void OrderModel::fill(const Json& item, const platform::Coordinate& courier) {
    const ItemFields f(item);
    orderID = integerText(f.orderId);
    if (!platform::isAbsentOrNull(f.shopName)) merchant = platform::description(f.shopName);
    orderCount = describedOrEmpty(f.orderTotal);
    inCome = describedOrEmpty(f.serverPrice);
    after_single = unsignedValue(f.afterSingle);
    store_time = unsignedValue(f.storeTime);

    hint.clear();
    if (platform::isText(f.remarks)) {
        const auto& text = f.remarks->get_ref<const std::string&>();
        if (!text.empty()) {
            hint.reserve(sizeof kRemarksPrefix - 1 + text.size());
            hint.append(kRemarksPrefix).append(text);
        }
    } else if (!platform::isAbsentOrNull(f.remarks)) {
        hint = kRemarksPrefix + platform::description(f.remarks);
    }

    address = keep(f.address);
    if (!platform::isNull(f.phone)) phone = integerText(f.phone);
    merchantLongitude = keep(f.longitude);
    merchantLatitude = keep(f.latitude);
    grabState = unsignedValue(f.grabStatus);
    if (grabState == 3) subsidies = keep(f.subsidies);

    numerDistance = wholeMetres(metresBetween(courier, merchantLatitude, merchantLongitude));
    distance = distanceText(numerDistance);
}

std::vector<std::shared_ptr<OrderModel>> OrderModel::modelsFromList(const Json& lists) {
    std::vector<std::shared_ptr<OrderModel>> models;
    if (!lists.is_array()) return models;
    // The rows of a list live in one block: one allocation for all of them, side by side in memory,
    // each handed out as a pointer that shares the block's lifetime.
    auto block = std::make_shared<std::vector<OrderModel>>();
    block->reserve(lists.size());
    const platform::Coordinate courier = courierOnTheMap();
    for (const Json& item : lists) {
        if (!item.is_object()) continue;
        block->emplace_back().fill(item, courier);
    }
    models.reserve(block->size());
    for (OrderModel& model : *block) models.emplace_back(block, &model);
    return models;
}

double OrderModel::cellHeight() {
    cellHeight_ = kRowHeight;
    if (!hint.empty()) cellHeight_ += kRemarksHeight;
    return cellHeight_;
}

platform::Coordinate OrderModel::courierOnTheMap() {
    auto session = UserInformationManager::shardUIManager();
    return onTheMap(
        {storedCoordinatePart(session->currentLatitude()), storedCoordinatePart(session->currentLongitude())});
}

double OrderModel::metresFromCourier(const Value& latitude, const Value& longitude) {
    return metresBetween(courierOnTheMap(), latitude, longitude);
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
