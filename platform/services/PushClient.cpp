#include "platform/services/PushClient.h"

#include "platform/foundation/Process.h"

namespace platform {

// When no Process exists this returns none rather than creating one.
std::shared_ptr<PushClient> PushClient::current() {
    return Process::exists() ? Process::current().get<PushClient>() : nullptr;
}

}  // namespace platform
