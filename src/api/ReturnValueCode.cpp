/*
 * Maps the server's reply codes to short messages. The fixed table is copied once into the map of
 * the instance, when that instance is built. hintStringForCode turns a reply's JSON code into a
 * text key and looks it up there. A text code is used as it stands, and a number becomes the
 * decimal text of its integer value. Every other JSON kind, like a key absent from the table,
 * gives the unknown-code message. The instance comes from the process's single-instance store, so
 * every lookup reads the same map.
 */
#include "api/ReturnValueCode.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/foundation/Process.h"

namespace {

// One row of the table; keys are compared as text, so numeric codes are stored in their decimal
// form.
struct CodeMessage {
    const char* key;
    const char* message;
};

// Shared with the server; a message ending in "!" means "no failure toast after a hinted request".
constexpr CodeMessage kCodes[] = {
    {"ok", "数据加载成功!"},
    {"no", "数据加载失败"},
    {"404", "链接出错"},
    {"10000", "更新列表成功!"},
    {"10001", "已没有更多返回!"},
    {"10002", "参数错误"},
    {"10006", "提交成功!"},
    {"10007", "提交失败"},
    {"10008", "此数据不存在!"},
    {"10009", "暂无图片"},
    {"10010", "兑换成功!"},
    {"10011", "兑换失败"},
    {"10012", "修改成功!"},
    {"10013", "没有可用帮助文档"},
    {"20001", "手机号码不正确"},
    {"20002", "账号不存在"},
    {"20003", "编辑成功!"},
    {"20004", "编辑失败"},
    {"20005", "收货人地址不存在"},
    {"20006", "您是测试用户，验证码是："},
    {"20007", "验证码发送失败，请联系客服"},
    {"20008", "验证码已发送!"},
    {"20009", "验证码错误"},
    {"20010", "验证码已过期"},
    {"20011", "登录成功!"},
    {"20012", "登录失败"},
    {"20013", "登录失效"},
    {"20014", "定位上报成功!"},
    {"20015", "请检查是否开启手机定位"},
    {"20016", "推送token上报成功!"},
    {"20017", "推送token上报失败"},
    {"20018", "反馈成功!"},
    {"20019", "反馈失败"},
    {"20020", "删除成功!"},
    {"20021", "删除失败"},
    {"20022", "头像上传失败"},
    {"20023", "添加成功!"},
    {"20024", "添加失败"},
    {"20025", "请联系客服，是否通过审核"},
    {"20026", "对不起，该账号已被查封"},
    {"20027", "添加成功!"},
    {"20028", "添加失败"},
    {"20029", "验证码已失效"},
    {"20030", "用户已存在"},
    {"20033", "重置成功!"},
    {"30000", "添加成功!"},
    {"30001", "添加失败"},
    {"30003", "支付成功!"},
    {"30004", "支付失败"},
    {"30005", "抢单已结束"},
    {"30006", ""},
    {"30007", "已抢单，分配中!"},
    {"30008", "抢单失败"},
    {"30009", "已抢过该单"},
    {"30010", "订单不符合要求"},
    {"30011", "评价成功!"},
    {"30012", "评价失败"},
    {"30013", "更新状态成功!"},
    {"30014", "更新状态失败"},
    {"30015", "有订单正在进行"},
    {"30016", "金额已退回您的余额!"},
    {"30017", "20分钟内不能取消订单"},
    {"30018", "订单运送中"},
    {"30019", "订单状态不符合要求"},
    {"30020", ""},
    {"30021", "标记成功!"},
    {"30022", "标记失败"},
    {"30023", "轨迹添加成功!"},
    {"30024", "轨迹添加失败"},
    {"30025", "订单已经到店!"},
    {"30027", "操作成功!"},
    {"30028", "操作失败"},
    {"40001", "此活动不存在"},
    {"40002", "优惠码已过期"},
    {"40003", "您不能使用自己的邀请码"},
    {"40004", "兑换失败"},
    {"40005", "兑换成功!"},
    {"40006", "邀请码错误"},
};

// A number's key is the decimal text of its integer value, as the phone's -integerValue gives it:
// fractions are cut off, and a float outside the 64-bit range saturates rather than overflowing.
std::string integerKey(const nlohmann::json& number) {
    // Integers keep their exact value: unsigned ones above the signed range, such as
    // 18446744073709551615, go through uint64 so they are not read as negatives.
    if (number.is_number_integer()) {
        return number.is_number_unsigned() ? std::to_string(number.get<std::uint64_t>())
                                           : std::to_string(number.get<std::int64_t>());
    }
    // Floats are truncated toward zero by the final cast: 20011.9 gives "20011" and -3.7 gives
    // "-3".
    double value = number.get<double>();
    // NaN has no integer value; it reads as "0", which no row uses, so it ends with the
    // unknown-code message.
    if (std::isnan(value)) return "0";
    // The literal rounds to 2^63, the first double above the int64 range; it and anything larger
    // saturate here instead of reaching the cast, where the conversion would be undefined.
    if (value >= 9223372036854775807.0) return std::to_string(std::numeric_limits<std::int64_t>::max());
    if (value <= -9223372036854775808.0) return std::to_string(std::numeric_limits<std::int64_t>::min());
    return std::to_string(static_cast<std::int64_t>(value));
}

}  // namespace

std::shared_ptr<ReturnValueCode> ReturnValueCode::sharedRVC() {
    // Every call goes through the process's single-instance store, so hintStringForCode always
    // reads one shared table.
    return platform::Process::current().single<ReturnValueCode>();
}

ReturnValueCode::ReturnValueCode() { initRVCList(); }

void ReturnValueCode::initRVCList() {
    // emplace keeps the first row for a repeated key; every key in the table is distinct, so each
    // row lands.
    for (const auto& entry : kCodes) RVCList_.emplace(entry.key, entry.message);
}

// Example: the number 20011 becomes key "20011" and gives a message ending in "!"; the string
// "404" is looked up as is; 12.5 becomes "12", which has no row, so kUnknownCodeMessage is
// returned.
std::optional<std::string> ReturnValueCode::hintStringForCode(const nlohmann::json* code) {
    if (code == nullptr) return std::nullopt;
    std::string key;
    if (code->is_string()) {
        key = code->get<std::string>();
    } else if (code->is_number()) {
        key = integerKey(*code);
    } else {
        // null, true/false, lists, objects: no key of the table looks like them.
        return std::string(kUnknownCodeMessage);
    }
    const auto& list = sharedRVC()->RVCList();
    auto found = list.find(key);
    return found == list.end() ? std::string(kUnknownCodeMessage) : found->second;
}
