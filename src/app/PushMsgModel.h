#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "app/WKBaseModel.h"

// What a push message is about. 0 and 1 announce a new order, 4 and 5 an order given to the
// courier; the others are notices.
enum PushMsgType : std::uint64_t {
    PushMsgTypePublish = 0,
    PushMsgTypePublishPartTime = 1,
    PushMsgTypeSingle = 2,
    PushMsgTypeOrderCancel = 3,
    PushMsgTypeChoose = 4,
    PushMsgTypeChoosePartTime = 5,
    PushMsgTypeExperience = 6,
    PushMsgTypeServerApply = 7,
    PushMsgTypeDayBalance = 8,
    PushMsgTypeBonusBalance = 9,
};

// One push payload.
class PushMsgModel : public WKBaseModel {
public:
    // The payload's names of the types, in type order.
    static constexpr std::array<const char*, 10> kTypeNames = {
        "publish", "publishparttime", "single",       "ordercancel", "choose",
        "chooseparttime", "experience", "server_apply", "dayBalance",  "bonusBalance"};

    static PushMsgModel withDictionary(const platform::Json* dictionary);

    // A "type" that names none of the types (or none at all) leaves the type at publish.
    void setValueWithDictionary(const platform::Json* dictionary) override;

    // Texts as the payload gives them, a number in decimal; "" when absent or null.
    PushMsgType type = PushMsgTypePublish;
    std::string title;
    std::string content;
    std::string orderID;
};
