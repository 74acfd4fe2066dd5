#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>

#include <exception>

#include "app/CrashException.h"
#include "app/CrashSignalRecord.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"

// Records the last crash in "Exception.plist" in Documents.
//
// An uncaught C++ exception (the terminate hook) gets the full treatment: the record is written,
// the courier sees an alert, the main loop keeps turning until it is confirmed, and then the
// exception goes on to the default handling, which ends the process.
// A fatal signal gets only what a signal handler may safely do: a record prepared in advance is
// completed and written on an alternate stack, the default action is restored and the signal
// raised again. Past kMaxCrashes crashes in one process nothing is recorded any more.
class UncaughtExceptionHandler : public platform::AlertViewDelegate,
                                 public std::enable_shared_from_this<UncaughtExceptionHandler> {
    struct Token {};

public:
    static constexpr int kMaxCrashes = 10;
    static constexpr const char* kRecordFileName = "Exception.plist";
    // The most of a record the next launches read: a signal's record is a few kilobytes, an
    // exception's grows with its reason and information, and it is read again at every launch.
    static constexpr std::uint64_t kMaxRecordBytes = 1 << 20;

    // The one recorder of the current process; the first call installs the hooks.
    static std::shared_ptr<UncaughtExceptionHandler> shareInstance();

    explicit UncaughtExceptionHandler(Token);
    // Gives the hooks back to whoever had them before (a test process ending).
    ~UncaughtExceptionHandler();
    UncaughtExceptionHandler(const UncaughtExceptionHandler&) = delete;
    UncaughtExceptionHandler& operator=(const UncaughtExceptionHandler&) = delete;

    // Main thread: records, alerts, waits for the alert's button, then ends the crash.
    [[noreturn]] void handleException(const CrashException& exception);
    void validateAndSaveCriticalApplicationData() {}

    static constexpr const char* kAlertTitle = "程序错误";
    static constexpr const char* kAlertMessage =
        "程序因为某种原因发生了错误，我们已经记录下此次崩溃的原因，会尽快解决问题，很抱歉给您带来的不便。";
    static constexpr const char* kAlertButton = "确认";

    // The alert's answer: its only button (index 0) ends the wait.
    void alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>& alert, long buttonIndex) override;
    bool dismissed() const { return dismissed_.load(); }

    // Up to five symbolic lines of the caller's stack, the recorder's own frames left out.
    static std::vector<std::string> backtrace();
    static std::string getCurrentDeviceModel(const std::string& machine);
    static std::optional<std::filesystem::path> applicationDocumentsDirectory();

    // The record that handleException writes, the date formatted from `now`.
    static platform::Json recordFor(const CrashException& exception, double now);

private:
    void install();
    void uninstall();
    // Takes the hooks away and puts the platform's default handling back, after a crash.
    static void restoreDefaults();
    void showAlert();

    std::atomic<bool> dismissed_{false};
    bool installed_ = false;
    CrashSignalRecord::Prepared prepared_;
    // What this recorder took over at installation, given back when it goes.
    struct Previous {
        UncaughtExceptionHandler* recorder = nullptr;
        platform::RunLoop* loop = nullptr;
        std::terminate_handler terminate = nullptr;
        struct sigaction actions[6] = {};
        stack_t altStack = {};
    } previous_;
};
