#include "host/sandbox/lib/EndpointSupport.h"

namespace sandbox {
namespace {

// One sign-in a Beijing day. Both answers carry "status" (1 signed in), which the screen reads.
Json signIn(ApiRequest& request) {
    Courier& courier = courierOf(request);
    const bool signedIn = request.world.signIns().signIn(courier.id, request.world.now());
    Json reply = signedIn ? ApiReply::make(10006, "签到成功") : ApiReply::make(10007, "今天已经签到过了");
    reply["status"] = signedIn ? 1 : 0;
    return reply;
}

}  // namespace

void addSignEndpoints(ApiRouter& router) {
    router.add(ApiRouter::mainPath("/Users/User/signin"), {"user_id", "app_type"}, signIn);
}

}  // namespace sandbox
