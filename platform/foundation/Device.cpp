/*
 * Reads and describes the current Process's single Device; its time zone defaults to the host's
 * zone as detected when the Device is built.
 */
#include "platform/foundation/Device.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/foundation/Process.h"
#include "platform/foundation/Value.h"

namespace platform {

std::shared_ptr<Device> Device::current() { return Process::current().single<Device>(); }

// The zone is taken once here; later host changes are not seen.
Device::Device() : timeZone_(hostTimeZone()) {}

double Device::systemVersionNumber() const { return doubleValue(Json(systemVersion_)); }

std::string Device::hostTimeZone() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (zone) zone->getID(id);
    std::string out;
    id.toUTF8String(out);
    // ICU reports an undetectable zone as "Etc/Unknown".
    if (out.empty() || out == "Etc/Unknown") return "UTC";
    return out;
}

}  // namespace platform
