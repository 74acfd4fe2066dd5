/*
 * Builds a PushMsgModel from a push payload. The type is found by matching the payload's type text
 * against kTypeNames, where a name's position is its enum value, and the three texts are read
 * through textOf.
 */
#include "app/PushMsgModel.h"

namespace {

std::string textOf(const platform::Json* value) {
    return platform::isAbsentOrNull(value) ? std::string() : platform::description(value);
}

}  // namespace

PushMsgModel PushMsgModel::withDictionary(const platform::Json* dictionary) {
    PushMsgModel model;
    model.initWithDictionary(dictionary);
    return model;
}

void PushMsgModel::setValueWithDictionary(const platform::Json* dictionary) {
    // The type's text form, so a number or a missing type matches no name.
    const std::string name = platform::description(platform::lookup(dictionary, "type"));
    // Example: "choose" sits at index 4, giving PushMsgTypeChoose. When no name matches, type is
    // left as it was.
    for (std::size_t index = 0; index < kTypeNames.size(); ++index) {
        if (name == kTypeNames[index]) {
            type = static_cast<PushMsgType>(index);
            break;
        }
    }
    content = textOf(platform::lookup(dictionary, "content"));
    title = textOf(platform::lookup(dictionary, "title"));
    orderID = textOf(platform::lookup(dictionary, "order_id"));
}
