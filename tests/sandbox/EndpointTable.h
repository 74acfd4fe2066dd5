/*
 * Lists one well-formed request per app endpoint, each a full path with its form fields, so a test
 * can loop over them and send each one the way the app would. Paths start with a main or order
 * prefix joined by plain concatenation. Most requests use the demo courier's id 1001, account
 * 13800138000 and the location 30.67, 104.06. Field sets shared by several endpoints are built
 * once and reused.
 */
#pragma once
#include <httplib.h>

#include <string>
#include <vector>

namespace sandbox_test {

// A well-formed request for every endpoint, as the app sends it for the demo courier (1001).
struct EndpointRequest {
    // The full request path with its prefix included, ready to send to the sandbox's port.
    std::string path;
    // Form fields as name-value pairs; an empty set means the request carries no fields.
    httplib::Params fields;
};

// Builds a new vector on each call, so a caller may change its copy without affecting any other
// caller.
inline std::vector<EndpointRequest> everyEndpoint() {
    // Most paths below begin with a slash, so joining them to these prefixes gives a doubled
    // slash, as in /main//Home/Index/course. The other sandbox tests send that same form.
    const std::string m = "/main/", o = "/order/";
    // The order-lobby fields, shared by the Max and Min lobby lists: the first page, the app
    // version, courier 1001 and a location.
    const httplib::Params list = {{"page", "0"}, {"version", "2.3.1"}, {"user_id", "1001"}, {"latitude", "30.67"},
                                  {"longitude", "104.06"}};
    // Sign-up fields shared by register and resetpassword, with SMS code 1234 and a new password.
    const httplib::Params enrol = {{"user_account", "13800138000"}, {"msg_code", "1234"}, {"user_password", "abcdef1"},
                                   {"app_version", "2.3.1"}, {"user_terminal", "0"}};
    // The loginpwd entry's account and password, 13800138000 and demo1234, are the ones
    // EquipmentTest logs in with for courier 1001.
    return {
        {m + "/Home/Index/versionCheck", {{"app_type", "1"}, {"phone_type", "2"}}},
        {m + "/Home/Index/course", {}},
        {m + "/Home/Index/firstSlides", {{"app_type", "1"}, {"user_terminal", "1"}}},
        {m + "/Home/Vault/index", {{"user_id", "1001"}}},
        {m + "/Home/Vault/day", {{"user_id", "1001"}, {"page", "0"}, {"perpage", "12"}}},
        {m + "/Home/Vault/day_order", {{"user_id", "1001"}, {"page", "0"}, {"time", "1772326800"}, {"perpage", "12"}}},
        {m + "/Home/Vault/month", {{"user_id", "1001"}, {"page", "0"}, {"perpage", "12"}}},
        {m + "/UserCenter/Index/location",
         {{"user_id", "1001"}, {"user_longitude", "104.06"}, {"user_latitude", "30.67"}, {"app_type", "1"}}},
        {m + "/Users/User/signin", {{"user_id", "1001"}, {"app_type", "1"}}},
        {m + "/UserCenter/Index/addServerInfo",
         {{"user_id", "1001"}, {"user_name", "张师傅"}, {"app_type", "1"}, {"user_terminal", "0"}}},
        {m + "/UserCenter/Index/login",
         {{"user_account", "13800138000"}, {"user_terminal", "0"}, {"msg_code", "1234"}, {"app_version", "2.3.1"}}},
        {m + "/UserCenter/Index/loginpwd",
         {{"user_account", "13800138000"}, {"user_terminal", "0"}, {"user_password", "demo1234"}, {"app_version", "2.3.1"}}},
        {m + "/UserCenter/Index/register", enrol},
        {m + "/UserCenter/Index/resetpassword", enrol},
        {m + "/UserCenter/Index/checkUser", {{"user_id", "1001"}, {"server_token", "x"}, {"app_type", "1"}}},
        {m + "/UserCenter/Index/pushtoken",
         {{"user_id", "1001"}, {"user_push_token", "abc"}, {"app_type", "1"}, {"user_terminal", "0"}}},
        {m + "/UserCenter/Index/sendSMSCode",
         {{"user_account", "13800138000"}, {"app_type", "1"}, {"scene_type", "1"}, {"sms_type", "1"}}},
        {m + "/Users/User/couponExchange", {{"invite_code", "ABC"}, {"user_id", "1001"}, {"type", "2"}}},
        {o + "/Home/ServerOrder/viewOrder", {{"order_id", "10001"}, {"user_id", "1001"}}},
        {o + "/Home/ServerOrder/listOrderLobbyMaxThree", list},
        {m + "Home/ServerOrder/listOrderLobbyMinThree", list},
        {m + "/Home/Ordergrab/service_grab", {{"user_id", "1001"}, {"order_id", "10002"}, {"distance", "1200.5"}}},
        {o + "/Order/single_do", {{"user_id", "1001"}, {"order_id", "10001"}, {"status", "1"}}},
        {m + "/Home/OrderExtend/to_store", {{"store_lat", "30.67"}, {"store_lng", "104.06"}, {"order_id", "10001"}}},
        {m + "Home/Order/order_finish",
         {{"status", "2"}, {"order_id", "10001"}, {"finish_lat", "30.67"}, {"finish_lng", "104.06"}}},
        {m + "/UserCenter/Index/addAdvice", {{"user_id", "1001"}, {"content", "很好用"}, {"app_type", "1"}}},
        {m + "/Home/OrderMoldova/publishScore", {{"user_id", "1001"}, {"issue_id", "1"}, {"score", "5"}}},
        {m + "/Home/Notice/lists", {{"page", "0"}, {"notice_type", "1"}}},
        {m + "/Home/Notice/views", {{"id", "301"}}},
        {m + "/Home/Index/helpCategory", {{"page", "0"}}},
        {m + "/Home/Index/help", {{"id", "5"}}},
        {m + "/Home/Equipment/index", {{"user_id", "1001"}, {"page", "0"}}},
        {m + "/Home/Equipment/exchange", {{"user_id", "1001"}, {"id", "1"}}},
        {m + "/UserCenter/Index/listServerOrder", {{"user_id", "1001"}, {"page", "0"}}},
        {m + "/Home/Address/add",
         {{"users_id", "1001"}, {"name", "张三"}, {"phone", "13551000001"}, {"areas", "青羊区"}, {"address", "人民中路"},
          {"tag", "家"}, {"timestamp", "1772413200"}, {"sign", "0123456789abcdef0123456789abcdef"}}},
        {m + "/Home/OrderMoldova/publishChooseCoupon", {{"order_id", "10001"}, {"coupon_id", "1"}, {"coupon_price", "5"}}},
        {m + "Message/unread_message", {{"user_id", "1001"}, {"mid", "301"}}},
    };
}

}  // namespace sandbox_test
