#pragma once
#include <cstdint>

#define COURIER_STRINGIFY_(x) #x
#define COURIER_STRINGIFY(x) COURIER_STRINGIFY_(x)

namespace platform {

// The main bundle's information, fixed at build time (CMake sets the two numbers).
struct BundleInfo {
    static constexpr const char* identifier = "com.courier.app";
    // "CFBundleVersion": a build number, compared as an integer by the version check.
    static constexpr std::int64_t bundleVersion = COURIER_BUNDLE_VERSION;
    static constexpr const char* bundleVersionText = COURIER_STRINGIFY(COURIER_BUNDLE_VERSION);
    // "CFBundleShortVersionString".
    static constexpr const char* versionText = COURIER_VERSION_TEXT;
};

}  // namespace platform
