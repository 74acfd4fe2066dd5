#pragma once
#include <memory>
#include <string>

namespace platform {

struct ScreenSize {
    double width = 320;
    double height = 568;
    bool operator==(const ScreenSize&) const = default;
};

// The device the app runs on, as the app asks about it. Defaults are an iPhone with a
// 320x568-point screen running "9.3" in zh-Hans, in the host's local time zone; tests set others
// (480-point screens, "iPod", older systems) and pin the time zone.
class Device {
public:
    // The current Process's device (made with the defaults on first use).
    static std::shared_ptr<Device> current();

    Device();

    const std::string& model() const { return model_; }
    void setModel(std::string model) { model_ = std::move(model); }
    const std::string& systemName() const { return systemName_; }
    void setSystemName(std::string name) { systemName_ = std::move(name); }
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    // The system version's leading number, as the app compares it ("9.3" -> 9.3, "8.4.1" -> 8.4).
    double systemVersionNumber() const;
    // The machine identifier ("iPhone8,4"), what the crash record maps to a model name.
    const std::string& machine() const { return machine_; }
    void setMachine(std::string machine) { machine_ = std::move(machine); }

    ScreenSize screenSize() const { return screen_; }
    void setScreenSize(ScreenSize size) { screen_ = size; }
    double screenScale() const { return scale_; }
    void setScreenScale(double scale) { scale_ = scale; }

    // An IANA zone id ("Asia/Shanghai"); dates are formatted and split into days in this zone.
    const std::string& timeZone() const { return timeZone_; }
    void setTimeZone(std::string zoneId) { timeZone_ = std::move(zoneId); }
    const std::string& language() const { return language_; }
    void setLanguage(std::string language) { language_ = std::move(language); }

    // The host's local zone id (ICU's detection; "UTC" when unknown).
    static std::string hostTimeZone();

private:
    std::string model_ = "iPhone";
    std::string systemName_ = "iPhone OS";
    std::string systemVersion_ = "9.3";
    std::string machine_ = "iPhone8,4";
    ScreenSize screen_;
    double scale_ = 2.0;
    std::string timeZone_;
    std::string language_ = "zh-Hans";
};

}  // namespace platform
