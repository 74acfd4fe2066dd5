/*
 * Tests the Settings record. It checks the defaults and withSandboxPort, which writes a port into
 * loopback addresses, and fromJson validation, which throws SettingsError with a message naming
 * the key and the rule. It also covers loadFile on bad or missing files and the current settings
 * that each test process holds. The sandbox defaults are then overridden, and a new process starts
 * from the defaults again; the bundle version is a constant fixed at build time.
 */
#include "platform/foundation/Settings.h"

#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "tests/support/TestProcess.h"

using platform::Json;
using platform::Settings;
using platform::SettingsError;

namespace {

// The defaults as JSON are a valid record, so each bad case below changes one key from something
// that passes.
Json sample() { return Settings::defaults().toJson(); }

// Returns the thrown SettingsError's message, or an empty string when the JSON is accepted; other
// exceptions pass through.
std::string errorOf(const Json& json) {
    try {
        Settings::fromJson(json);
    } catch (const SettingsError& e) {
        return e.what();
    }
    return {};
}

TEST(Settings, DefaultsPointAtTheSandboxAndTakeItsPort) {
    Settings s = Settings::defaults();
    EXPECT_TRUE(Settings::isLoopbackAddress(s.mainApiBase));
    EXPECT_EQ(s.addressBookSignPrefix.size(), 11u);
    // withSandboxPort returns a filled copy, and fields that are not addresses, such as
    // servicePhone, stay as they were.
    Settings filled = s.withSandboxPort(43117);
    EXPECT_EQ(filled.mainApiBase, "http://127.0.0.1:43117/main/");
    EXPECT_EQ(filled.orderApiBase, "http://127.0.0.1:43117/order/");
    EXPECT_EQ(filled.webHost, "http://127.0.0.1:43117");
    EXPECT_EQ(filled.updateStorePage.rfind("http://127.0.0.1:43117/", 0), 0u);
    EXPECT_EQ(filled.servicePhone, s.servicePhone);
    // There is no assertion here: validate() throwing would fail the test.
    filled.validate();
}

TEST(Settings, PortIsWrittenIntoEveryLoopbackForm) {
    Settings s = Settings::defaults();
    // A loopback host without a port gets one inserted before its path, an IPv6 loopback's port is
    // replaced, and a non-loopback host is untouched.
    s.mainApiBase = "http://localhost/api/";
    s.orderApiBase = "http://[::1]:1/";
    s.webHost = "https://example.com:8443";
    Settings filled = s.withSandboxPort(9);
    EXPECT_EQ(filled.mainApiBase, "http://localhost:9/api/");
    EXPECT_EQ(filled.orderApiBase, "http://[::1]:9/");
    EXPECT_EQ(filled.webHost, "https://example.com:8443");  // not loopback: left alone
}

TEST(Settings, RefusesPlainHttpBeyondLoopbackAndBadShapes) {
    struct Bad {
        const char* key;
        Json value;
        const char* messagePart;
    };
    // 127.example.com starts like a loopback address but is a host name, so plain http is refused
    // for it.
    const Bad bads[] = {
        {"mainApiBase", "http://api.example.com/", "only loopback addresses may use http"},
        {"webHost", "http://10.0.0.1", "only loopback addresses may use http"},
        {"updateStorePage", "http://127.example.com/", "only loopback addresses may use http"},
        {"orderApiBase", "https://api.example.com", "must end in \"/\""},
        {"mainApiBase", "api.example.com/", "absolute http(s) address"},
        {"rateStorePage", "ftp://127.0.0.1/", "absolute http(s) address"},
        {"demoWebPage", "http://pages.example.com/demo", "only loopback addresses may use http"},
        {"pushAppKey", 5, "\"pushAppKey\" is missing or not a text"},
        {"addressBookSignPrefix", "short", "11 characters"},
    };
    for (const auto& bad : bads) {
        Json json = sample();
        json[bad.key] = bad.value;
        EXPECT_NE(errorOf(json).find(bad.messagePart), std::string::npos) << bad.key << ": " << errorOf(json);
    }
    Json missing = sample();
    missing.erase("mapKey");
    EXPECT_NE(errorOf(missing).find("\"mapKey\""), std::string::npos);
    Json secure = sample();
    // https is accepted for a host that is not loopback.
    secure["mainApiBase"] = "https://api.example.com/";
    EXPECT_EQ(errorOf(secure), "");
}

TEST(Settings, FilesAndTheProcessInstance) {
    testing_support::TestProcess process;
    auto path = process.home() / "settings.json";
    ASSERT_TRUE(platform::FileManager::writeAtomically(path, "{ not json"));
    try {
        Settings::loadFile(path);
        // This line is reached only if loadFile failed to throw on text that is not JSON.
        FAIL();
    } catch (const SettingsError& e) {
        EXPECT_NE(std::string(e.what()).find("not valid JSON"), std::string::npos);
    }
    EXPECT_THROW(Settings::loadFile(process.home() / "missing.json"), SettingsError);

    Settings mine = Settings::defaults().withSandboxPort(1234);
    mine.servicePhone = "10086";
    // setCurrent stores the settings in the running process, so the fresh process created below
    // must not see them.
    Settings::setCurrent(mine);
    EXPECT_EQ(Settings::current()->servicePhone, "10086");
    testing_support::TestProcess fresh;  // a new process starts from the defaults again
    EXPECT_EQ(Settings::current()->servicePhone, Settings::defaults().servicePhone);
}

TEST(Settings, BundleVersionIsABuildConstant) {
    EXPECT_EQ(platform::BundleInfo::bundleVersion, COURIER_BUNDLE_VERSION);
    // bundleVersionText is the decimal text of the numeric build constant.
    EXPECT_EQ(std::to_string(platform::BundleInfo::bundleVersion), platform::BundleInfo::bundleVersionText);
    EXPECT_STREQ(platform::BundleInfo::versionText, "2.3.1");
}

}  // namespace
