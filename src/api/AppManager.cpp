/*
 * Holds the client's shared-instance lookup, the location-services check that many endpoints run,
 * and the MD5 helper that the address-book request uses for its signature.
 */
#include "api/AppManager.h"

#include <openssl/evp.h>

#include <cstdio>

#include "platform/foundation/Process.h"
#include "platform/geo/LocationPermission.h"
#include "widgets/MessageHUD.h"

AppManager::AppManager() = default;
AppManager::~AppManager() = default;

std::shared_ptr<AppManager> AppManager::sharedManager() { return platform::Process::current().get<AppManager>(); }

bool AppManager::checkLocationServicesEnabled() {
    const bool enabled = platform::LocationManager::locationServicesEnabled();
    if (!enabled) MessageHUD::showError(kLocationOffToast, kLocationOffToastDelay);
    const auto status = platform::LocationManager::authorizationStatus();
    // Authorisation counts only when the status enum's value lies beyond Denied's, so the result
    // depends on that enum's order.
    return enabled && static_cast<int>(status) > static_cast<int>(platform::AuthorizationStatus::Denied);
}

std::string AppManager::md5(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    char byte[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Each digest byte becomes two lower-case hex digits, so MD5's 16 bytes give 32.
        std::snprintf(byte, sizeof byte, "%02x", digest[i]);
        hex += byte;
    }
    return hex;
}
