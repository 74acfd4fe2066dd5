#pragma once
#include <exception>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// What the crash hooks hand over to be recorded: a name, a reason and an information dictionary.
// It may also be thrown, so that code which knows more about a fatal error than a message can
// carry it into the record.
class CrashException : public std::exception {
public:
    static constexpr const char* kSignalExceptionName = "UncaughtExceptionHandlerSignalExceptionName";
    static constexpr const char* kSignalKey = "UncaughtExceptionHandlerSignalKey";
    static constexpr const char* kAddressesKey = "UncaughtExceptionHandlerAddressesKey";

    CrashException(std::string name, std::optional<std::string> reason, platform::Json info = platform::Json::object())
        : name_(std::move(name)), reason_(std::move(reason)), info_(std::move(info)) {}

    const std::string& name() const { return name_; }
    const std::optional<std::string>& reason() const { return reason_; }
    const platform::Json& info() const { return info_; }
    platform::Json& info() { return info_; }

    const char* what() const noexcept override { return reason_ ? reason_->c_str() : name_.c_str(); }

private:
    std::string name_;
    std::optional<std::string> reason_;
    platform::Json info_;
};
