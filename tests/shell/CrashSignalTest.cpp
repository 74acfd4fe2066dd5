/*
 * Parameterised death tests that end a child process with each fatal signal the crash recorder
 * handles: an abort, a trap, a null write, two raised signals, a closed pipe and a stack overflow.
 * The child must still die of that same signal. The record left in the parent's temporary home
 * must name the signal and carry one to five stack lines and the device fields, with the machine
 * identifier mapped to its model name. The last test checks formatLocalTime, which turns seconds
 * and a zone offset into the 19-character local date text.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/CrashException.h"
#include "app/CrashSignalRecord.h"
#include "app/UncaughtExceptionHandler.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PropertyList.h"
#include "tests/support/TestProcess.h"

using testing_support::TestProcess;

namespace {

// A sandbox folder that the parent keeps while the child crashes over it.
struct CrashHome {
    std::filesystem::path home = TestProcess::makeTempHome();
    ~CrashHome() {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    std::optional<platform::Json> record() const {
        return platform::PropertyList::readFile(home / "Documents" / "Exception.plist");
    }
};

// In the child: an app process over `home` with the recorder installed, as start-up leaves it.
void installRecorder(const std::filesystem::path& home) {
    // Lives until the crash ends the child.
    new TestProcess(home, true);
    // Fixes the zone so the record's date field is the same local text on every host.
    platform::Device::current()->setTimeZone("Asia/Shanghai");
    // An identifier the model table knows, so the record shows the mapped name.
    platform::Device::current()->setMachine("iPhone7,2");
    UncaughtExceptionHandler::shareInstance();
}

// Kept out of line, exempt from the sanitizers and written through a volatile pointer, so the
// store really happens and faults with SIGSEGV instead of being reported or dropped.
__attribute__((noinline, no_sanitize("address", "undefined"))) void dereferenceNull() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// Volatile, so the compiler cannot prove the recursion endless and rewrite or remove it.
volatile bool gKeepRecursing = true;

// Each level keeps a 512-byte frame and adds frame[0] after the call returns, so the call cannot
// become a loop and the stack grows until it overflows.
__attribute__((noinline, no_sanitize("address", "undefined"))) int recurseForever(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return gKeepRecursing ? recurseForever(depth + 1) + frame[0] : 0;
}

// With the read end closed, the write raises SIGPIPE; the (void)! only discards the unused result.
void writeToClosedPipe() {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    ::close(fds[0]);
    char byte = 'x';
    (void)!::write(fds[1], &byte, 1);
}

struct SignalCase {
    const char* name;
    int signal;
    void (*crash)();
};

// SIGFPE and SIGBUS are sent with raise rather than caused by a fault; each other case causes its
// signal by what it does.
const SignalCase kSignalCases[] = {
    {"SIGABRT", SIGABRT, [] { std::abort(); }},
    {"SIGILL", SIGILL, [] { __builtin_trap(); }},
    {"SIGSEGV", SIGSEGV, [] { dereferenceNull(); }},
    {"SIGFPE", SIGFPE, [] { ::raise(SIGFPE); }},
    {"SIGBUS", SIGBUS, [] { ::raise(SIGBUS); }},
    {"SIGPIPE", SIGPIPE, [] { writeToClosedPipe(); }},
    {"SIGSEGV from a stack overflow", SIGSEGV, [] { recurseForever(0); }},
};

}  // namespace

class CrashSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CrashSignal, LeavesARecordAndDiesOfTheSameSignal) {
    const SignalCase& c = GetParam();
    CrashHome sandbox;
    EXPECT_EXIT(
        {
            installRecorder(sandbox.home);
            c.crash();
        },
        ::testing::KilledBySignal(c.signal), "");

    auto record = sandbox.record();
    ASSERT_TRUE(record) << "no readable Exception.plist after " << c.name;
    EXPECT_EQ((*record)["name"], CrashException::kSignalExceptionName);
    // The reason holds the signal number as decimal text.
    EXPECT_EQ((*record)["reason"], "Signal " + std::to_string(c.signal) + " was raised.");
    EXPECT_EQ((*record)["info"][CrashException::kSignalKey], c.signal);
    const auto& lines = (*record)["info"][CrashException::kAddressesKey];
    ASSERT_TRUE(lines.is_array());
    EXPECT_GE(lines.size(), 1u);
    EXPECT_LE(lines.size(), 5u);
    for (const auto& line : lines) EXPECT_FALSE(line.get<std::string>().empty());
    EXPECT_EQ((*record)["model"], "iPhone 6 (A1549/A1586)");
    EXPECT_EQ((*record)["sysname"], "iPhone OS");
    EXPECT_EQ((*record)["sysver"], "9.3");
    EXPECT_EQ((*record)["appver"], std::to_string(COURIER_BUNDLE_VERSION));
    // The test clock starts at 2026-03-02 09:00:00 in Shanghai and did not move.
    EXPECT_EQ((*record)["date"], "2026-03-02 09:00:00");
    // Eight top-level fields, the same set an exception record has.
    EXPECT_EQ(record->size(), 8u);
}

INSTANTIATE_TEST_SUITE_P(EverySignal, CrashSignal, ::testing::ValuesIn(kSignalCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (auto& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// The offset in seconds is added before the time is split into fields, so the eight-hour case
// moves the last second of a UTC year into the next morning. A half second is dropped, not
// rounded, and -1 lands on the second before the epoch, so the division must round toward minus
// infinity. Leap days are checked in a year divisible by 400 and in an ordinary leap year.
TEST(CrashSignalRecord, FormatsLocalTimeByArithmetic) {
    struct Case {
        double seconds;
        double offset;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "1970-01-01 00:00:00"},
        {1772413200.0, 8 * 3600, "2026-03-02 09:00:00"},
        {951782399.0, 0, "2000-02-28 23:59:59"},
        {951782400.0 + 86399, 0, "2000-02-29 23:59:59"},
        {1709251199.5, 0, "2024-02-29 23:59:59"},
        {-1, 0, "1969-12-31 23:59:59"},
        {1735689599.0, 8 * 3600, "2025-01-01 07:59:59"},
    };
    for (const auto& c : cases) {
        // Nineteen characters of text plus the terminating null.
        char out[20];
        CrashSignalRecord::formatLocalTime(c.seconds, c.offset, out);
        EXPECT_STREQ(out, c.text) << c.seconds;
    }
}
