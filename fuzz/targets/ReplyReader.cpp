/*
 * Tests how an API reply body passes from the request layer to the screens. The bytes are wrapped
 * as a 200 result labelled text/html and read by JsonReply, and only an accepted reply goes
 * further. Its JSON is then copied and described. Its code, version fields, order list and user
 * record are read as the app reads them. Every result is discarded except those that a bound
 * checks.
 */
#include <string>

#include "api/ReturnValueCode.h"
#include "fuzz/targets/FuzzProcess.h"
#include "fuzz/targets/FuzzTargets.h"
#include "orders/OrderCellText.h"
#include "orders/OrderModel.h"
#include "platform/net/JsonReply.h"
#include "session/UserInformationManager.h"

namespace fuzz {

using platform::Json;

void replyReader(std::string_view bytes) {
    process();
    platform::HttpResult result;
    result.status = 200;
    result.contentType = "text/html; charset=utf-8";
    result.mediaType = "text/html";
    result.body = std::string(bytes);
    platform::JsonReply reply = platform::JsonReply::read(result);
    if (!reply.accepted()) return;
    check(depthOf(reply.json) <= platform::kMaxJsonDepth, "a reply deeper than the limit was accepted");

    // The login copies the reply; "%@" describes it.
    const Json copy = reply.json;
    const std::string described = platform::description(&copy);
    // A description may run up to three bytes past kMaxDescriptionLength.
    check(described.size() <= platform::kMaxDescriptionLength + 3, "a description past its limit");

    const Json* code = platform::lookup(reply.json, "code");
    (void)ReturnValueCode::hintStringForCode(code);
    (void)platform::integerValue(code);

    // data is null when the reply lacks the key. The lookups below receive it as it is, and the
    // user record is read only when data is present.
    const Json* data = platform::lookup(reply.json, "data");
    (void)platform::description(platform::lookup(data, "version_desc"));
    (void)platform::integerValue(platform::lookup(data, "version_code"));
    if (const Json* lists = platform::lookup(data, "lists")) {
        for (const auto& model : OrderModel::modelsFromList(*lists)) {
            (void)OrderCellText::moneyText(*model);
            (void)OrderCellText::merchantText(*model);
            (void)OrderCellText::getAttributedString(OrderCellText::moneyText(*model));
            (void)model->cellHeight();
        }
    }
    if (data) {
        if (auto record = UserInformationManager::userRecord(*data)) {
            // Kept whole within its size, or as the flat fields the app reads.
            if (UserInformationManager::recordText(*record).size() > UserInformationManager::kMaxRecordBytes) {
                check(depthOf(*record) <= 1, "a stored user record past its size that is not flat");
                for (const auto& [key, value] : record->items())
                    check(!value.is_string() ||
                              value.get_ref<const std::string&>().size() <= UserInformationManager::kMaxRecordText,
                          "a stored user record text past its limit");
            }
        }
    }
}

}  // namespace fuzz
