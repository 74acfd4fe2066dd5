#include "app/UncaughtExceptionHandler.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/CrashSignalRecord.h"
#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"

namespace {

constexpr std::array<int, 6> kSignals = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE};
constexpr int kMaxFrames = 128;
constexpr int kLines = 5;
// backtrace(), the terminate hook, and the runtime's two terminate frames.
constexpr int kExceptionSkippedFrames = 4;
// The signal handler and the kernel's hand-over frame, when the faulting frame cannot be found.
constexpr int kSignalSkippedFrames = 2;
constexpr const char* kDateFormat = "yyyy-MM-dd HH:mm:ss";
// What one crash may put in its record, so that the record always fits the bytes the next launch
// reads, whatever the exception carried; a byte may take five as XML ("&amp;"), and the fields of
// the device are a few bytes each. Only the exception's own information is not held to a size: it
// is left out of a record that it would take past the bound. The reason is held well below what
// would fit, as every launch reads the record again and the reader's time grows faster than the
// escaped characters it meets.
constexpr std::size_t kMaxNameBytes = 4 * 1024;
constexpr std::size_t kMaxReasonBytes = 32 * 1024;
constexpr std::size_t kMaxLineBytes = 4 * 1024;
static_assert(5 * (kMaxNameBytes + kMaxReasonBytes + kLines * kMaxLineBytes) + 64 * 1024 <=
              UncaughtExceptionHandler::kMaxRecordBytes);

// Process-wide, like the hooks themselves: one counter for every crash entry of the process.
std::atomic<std::int32_t> gCrashCount{0};
std::atomic<UncaughtExceptionHandler*> gRecorder{nullptr};
std::atomic<platform::RunLoop*> gLoop{nullptr};
// What the installed recorder took over from, for the default handling after a crash.
std::atomic<std::terminate_handler> gPreviousTerminate{nullptr};
alignas(16) char gAltStack[256 * 1024];

std::string demangle(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    std::free(readable);
    return result;
}

// Describes the exception in flight; inside a terminate hook it is still current.
CrashException describeCurrentException() {
    std::exception_ptr current = std::current_exception();
    if (!current) return CrashException("std::terminate", std::nullopt);
    try {
        std::rethrow_exception(current);
    } catch (const CrashException& e) {
        return CrashException(e.name(), e.reason(), e.info().is_object() ? e.info() : platform::Json::object());
    } catch (const std::exception& e) {
        return CrashException(demangle(typeid(e).name()), std::string(e.what()));
    } catch (...) {
        auto* type = abi::__cxa_current_exception_type();
        return CrashException(type ? demangle(type->name()) : "unknown", std::nullopt);
    }
}

void handOver(UncaughtExceptionHandler& recorder, platform::RunLoop& loop, const CrashException& crash) {
    if (loop.isMainThread()) recorder.handleException(crash);
    // The main thread ends the process once the alert is confirmed; this thread only waits.
    std::atomic<bool> never{false};
    loop.post([&recorder, crash] { recorder.handleException(crash); });
    never.wait(false);
}

[[noreturn]] void onTerminate() {
    std::int32_t count = gCrashCount.fetch_add(1) + 1;
    auto* recorder = gRecorder.load();
    auto* loop = gLoop.load();
    if (count <= UncaughtExceptionHandler::kMaxCrashes && recorder && loop) {
        CrashException crash = describeCurrentException();
        crash.info()[CrashException::kAddressesKey] = UncaughtExceptionHandler::backtrace();
        handOver(*recorder, *loop, crash);
    }
    std::terminate_handler next = gPreviousTerminate.load();
    std::set_terminate(next);
    if (next) next();
    std::abort();
}

void restoreDefaultSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

// Where the signal struck, to start the record's stack there rather than in the handler.
void* interruptedAddress(void* context) {
    auto* uc = static_cast<ucontext_t*>(context);
    if (!uc) return nullptr;
#if defined(__x86_64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    return nullptr;
#endif
}

// Only async-signal-safe work from here on: the record was prepared when the hooks went in.
extern "C" void onCrashSignal(int signal, siginfo_t*, void* context) {
    std::int32_t count = gCrashCount.fetch_add(1) + 1;
    if (count <= UncaughtExceptionHandler::kMaxCrashes) {
        void* frames[kMaxFrames];
        int n = ::backtrace(frames, kMaxFrames);
        int skip = n > kSignalSkippedFrames ? kSignalSkippedFrames : n;
        void* struck = interruptedAddress(context);
        for (int i = 0; struck && i < n; ++i) {
            if (frames[i] == struck) {
                skip = i;
                break;
            }
        }
        CrashSignalRecord::write(signal, count - 1, frames + skip, n - skip);
    }
    restoreDefaultSignals();
    // Blocked while this handler runs; delivered with the default action as soon as it returns.
    raise(signal);
}

// Whatever an exception carried, the record holds valid UTF-8 only: the next start reads it back
// and turns it into JSON text, which malformed bytes would make fail at every launch.
std::string validText(std::string_view text) { return platform::toUtf8(platform::toUtf16(text)); }

// The same, cut to `maxBytes`; only what can be kept is looked at. The one byte more tells a text
// that is cut; a character split there turns into replacement characters that fall past the cut.
std::string validText(std::string_view text, std::size_t maxBytes) {
    return platform::cutText(validText(text.substr(0, maxBytes + 1)), maxBytes);
}

platform::Json validTexts(const platform::Json& value) {
    if (value.is_string()) return validText(value.get<std::string>());
    if (value.is_array()) {
        platform::Json out = platform::Json::array();
        for (const auto& item : value) out.push_back(validTexts(item));
        return out;
    }
    if (value.is_object()) {
        platform::Json out = platform::Json::object();
        for (auto it = value.begin(); it != value.end(); ++it) out[validText(it.key())] = validTexts(it.value());
        return out;
    }
    return value;
}

// At most kLines lines of the stack, each cut to kMaxLineBytes; whatever stands in a line's place
// that is not a text is written as its description.
platform::Json stackLines(const platform::Json& lines) {
    platform::Json out = platform::Json::array();
    if (!lines.is_array()) return out;
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(kLines); ++i)
        out.push_back(
            validText(lines[i].is_string() ? lines[i].get_ref<const std::string&>() : platform::description(lines[i]),
                      kMaxLineBytes));
    return out;
}

void writeRecord(const std::filesystem::path& file, const platform::Json& record) {
    auto xml = platform::PropertyList::toXml(record);
    std::error_code error;
    if (!xml) {
        platform::Log::line("the crash record was not written to " + file.string() +
                            ": what the exception carried is no property list");
    } else if (!platform::FileManager::writeAtomically(file, *xml, 0644, error)) {
        platform::Log::line("the crash record was not written to " + file.string() + " (" + error.message() + ")");
    }
}

[[noreturn]] void raiseAgain(const CrashException& crash) noexcept {
    // Leaving a noexcept function by an exception ends in std::terminate, whose hook is gone now.
    std::rethrow_exception(std::make_exception_ptr(crash));
}

}  // namespace

std::shared_ptr<UncaughtExceptionHandler> UncaughtExceptionHandler::shareInstance() {
    return platform::Process::current().single<UncaughtExceptionHandler>([] {
        auto recorder = std::make_shared<UncaughtExceptionHandler>(Token{});
        recorder->install();
        return recorder;
    });
}

UncaughtExceptionHandler::UncaughtExceptionHandler(Token) {}

UncaughtExceptionHandler::~UncaughtExceptionHandler() { uninstall(); }

void UncaughtExceptionHandler::install() {
    auto& process = platform::Process::current();
    auto device = platform::Device::current();
    prepared_.path = (process.documentsDirectory() / kRecordFileName).string();
    prepared_.model = getCurrentDeviceModel(device->machine());
    prepared_.sysname = device->systemName();
    prepared_.sysver = device->systemVersion();
    prepared_.appver = platform::BundleInfo::bundleVersionText;
    prepared_.utcOffsetSeconds = platform::Calendar().secondsFromUtc(process.runLoop().now());
    prepared_.clock = &process.runLoop().clock();
    CrashSignalRecord::prepare(prepared_);

    previous_.loop = gLoop.exchange(&process.runLoop());
    previous_.recorder = gRecorder.exchange(this);
    previous_.terminate = std::set_terminate(onTerminate);
    gPreviousTerminate.store(previous_.terminate);

    // A stack overflow leaves no stack for the handler: give it one of its own.
    stack_t alt{};
    alt.ss_sp = gAltStack;
    alt.ss_size = sizeof gAltStack;
    sigaltstack(&alt, &previous_.altStack);

    struct sigaction action {};
    action.sa_sigaction = onCrashSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &action, &previous_.actions[i]);
    installed_ = true;
}

void UncaughtExceptionHandler::uninstall() {
    if (!installed_) return;
    installed_ = false;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &previous_.actions[i], nullptr);
    sigaltstack(&previous_.altStack, nullptr);
    std::set_terminate(previous_.terminate);
    gRecorder.store(previous_.recorder);
    gLoop.store(previous_.loop);
    if (previous_.recorder) {
        gPreviousTerminate.store(previous_.recorder->previous_.terminate);
        CrashSignalRecord::prepare(previous_.recorder->prepared_);
    } else {
        gPreviousTerminate.store(nullptr);
        CrashSignalRecord::clear();
    }
}

void UncaughtExceptionHandler::restoreDefaults() {
    std::set_terminate(gPreviousTerminate.load());
    restoreDefaultSignals();
}

void UncaughtExceptionHandler::handleException(const CrashException& exception) {
    validateAndSaveCriticalApplicationData();
    if (auto documents = applicationDocumentsDirectory()) {
        // Not a property list (a null in the information): not written, the alert still comes.
        writeRecord(*documents / kRecordFileName, recordFor(exception, platform::now()));
    }
    showAlert();
    // The crash has not returned: a nested run keeps the main loop serving everything, so the
    // alert is drawn and can be tapped; its button stops the run.
    auto& loop = platform::mainLoop();
    while (!dismissed_.load()) loop.run();

    restoreDefaults();
    installed_ = false;
    if (exception.name() == CrashException::kSignalExceptionName) {
        int signal = platform::intValue(platform::lookup(exception.info(), CrashException::kSignalKey));
        raise(signal);
    }
    raiseAgain(exception);
}

void UncaughtExceptionHandler::showAlert() {
    auto alert = std::make_shared<platform::AlertView>(kAlertTitle, kAlertMessage, weak_from_this(), kAlertButton,
                                                       std::vector<std::string>{});
    alert->show();
}

void UncaughtExceptionHandler::alertViewClickedButtonAtIndex(const std::shared_ptr<platform::AlertView>&,
                                                             long buttonIndex) {
    if (buttonIndex != 0) return;
    dismissed_.store(true);
    platform::mainLoop().stop();
}

__attribute__((noinline)) std::vector<std::string> UncaughtExceptionHandler::backtrace() {
    void* frames[kMaxFrames];
    int n = ::backtrace(frames, kMaxFrames);
    std::vector<std::string> lines;
    if (n <= kExceptionSkippedFrames) return lines;
    int count = std::min(kLines, n - kExceptionSkippedFrames);
    char** symbols = backtrace_symbols(frames + kExceptionSkippedFrames, count);
    if (!symbols) return lines;
    for (int i = 0; i < count; ++i) lines.emplace_back(symbols[i]);
    std::free(symbols);
    return lines;
}

std::string UncaughtExceptionHandler::getCurrentDeviceModel(const std::string& machine) {
    static constexpr std::pair<const char*, const char*> kModels[] = {
        {"iPhone1,1", "iPhone 2G (A1203)"},
        {"iPhone1,2", "iPhone 3G (A1241/A1324)"},
        {"iPhone2,1", "iPhone 3GS (A1303/A1325)"},
        {"iPhone3,1", "iPhone 4 (A1332)"},
        {"iPhone3,2", "iPhone 4 (A1332)"},
        {"iPhone3,3", "iPhone 4 (A1349)"},
        {"iPhone4,1", "iPhone 4S (A1387/A1431)"},
        {"iPhone5,1", "iPhone 5 (A1428)"},
        {"iPhone5,2", "iPhone 5 (A1429/A1442)"},
        {"iPhone5,3", "iPhone 5c (A1456/A1532)"},
        {"iPhone5,4", "iPhone 5c (A1507/A1516/A1526/A1529)"},
        {"iPhone6,1", "iPhone 5s (A1453/A1533)"},
        {"iPhone6,2", "iPhone 5s (A1457/A1518/A1528/A1530)"},
        {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"},
        {"iPhone7,2", "iPhone 6 (A1549/A1586)"},
        {"iPod1,1", "iPod Touch 1G (A1213)"},
        {"iPod2,1", "iPod Touch 2G (A1288)"},
        {"iPod3,1", "iPod Touch 3G (A1318)"},
        {"iPod4,1", "iPod Touch 4G (A1367)"},
        {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
        {"iPad1,1", "iPad 1G (A1219/A1337)"},
        {"iPad2,1", "iPad 2 (A1395)"},
        {"iPad2,2", "iPad 2 (A1396)"},
        {"iPad2,3", "iPad 2 (A1397)"},
        {"iPad2,4", "iPad 2 (A1395+New Chip)"},
        {"iPad2,5", "iPad Mini 1G (A1432)"},
        {"iPad2,6", "iPad Mini 1G (A1454)"},
        {"iPad2,7", "iPad Mini 1G (A1455)"},
        {"iPad3,1", "iPad 3 (A1416)"},
        {"iPad3,2", "iPad 3 (A1403)"},
        {"iPad3,3", "iPad 3 (A1430)"},
        {"iPad3,4", "iPad 4 (A1458)"},
        {"iPad3,5", "iPad 4 (A1459)"},
        {"iPad3,6", "iPad 4 (A1460)"},
        {"iPad4,1", "iPad Air (A1474)"},
        {"iPad4,2", "iPad Air (A1475)"},
        {"iPad4,3", "iPad Air (A1476)"},
        {"iPad4,4", "iPad Mini 2G (A1489)"},
        {"iPad4,5", "iPad Mini 2G (A1490)"},
        {"iPad4,6", "iPad Mini 2G (A1491)"},
        {"i386", "iPhone Simulator"},
        {"x86_64", "iPhone Simulator"},
    };
    for (const auto& [identifier, name] : kModels)
        if (machine == identifier) return name;
    return machine;
}

std::optional<std::filesystem::path> UncaughtExceptionHandler::applicationDocumentsDirectory() {
    if (!platform::Process::exists()) return std::nullopt;
    return platform::FileManager::documentsDirectory();
}

platform::Json UncaughtExceptionHandler::recordFor(const CrashException& exception, double now) {
    auto device = platform::Device::current();
    platform::Json record = platform::Json::object();
    record["name"] = validText(exception.name(), kMaxNameBytes);
    if (exception.reason()) record["reason"] = validText(*exception.reason(), kMaxReasonBytes);
    platform::Json own = exception.info();
    const platform::Json* lines = platform::lookup(exception.info(), CrashException::kAddressesKey);
    if (lines) own.erase(CrashException::kAddressesKey);
    platform::Json info = validTexts(own);
    if (lines) info[CrashException::kAddressesKey] = stackLines(*lines);
    record["info"] = info;
    record["model"] = getCurrentDeviceModel(device->machine());
    record["sysname"] = device->systemName();
    record["sysver"] = device->systemVersion();
    record["date"] = platform::DateFormatter::format(now, kDateFormat);
    record["appver"] = platform::BundleInfo::bundleVersionText;
    if (auto xml = platform::PropertyList::toXml(record); xml && xml->size() > kMaxRecordBytes) {
        platform::Log::line("the crash record leaves out the exception's own information: with it the record is " +
                            std::to_string(xml->size()) + " bytes, past the " + std::to_string(kMaxRecordBytes) +
                            " that are read back");
        platform::Json kept = platform::Json::object();
        if (lines) kept[CrashException::kAddressesKey] = std::move(info[CrashException::kAddressesKey]);
        record["info"] = std::move(kept);
    }
    return record;
}
