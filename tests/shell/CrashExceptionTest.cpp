/*
 * Death tests for the crash recorder. Each child process installs an app process and the recorder
 * in a temporary home, lets an exception escape, confirms the alert the recorder shows, and must
 * then die of SIGABRT. The parent keeps the home, reads the Exception.plist the child left under
 * Documents and checks its fields. The remaining tests run in-process: the machine-to-model table,
 * the single recorder and how its terminate and signal hooks come and go with the process, and
 * recordFor, which must shape any exception into a record that survives the XML round trip and the
 * read bound of the next launch.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

#include "app/CrashException.h"
#include "app/UncaughtExceptionHandler.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/AlertView.h"
#include "tests/support/TestProcess.h"

using platform::Json;
using testing_support::TestProcess;

namespace {

// Exit code for a wrong alert; a plain exit cannot match KilledBySignal(SIGABRT), so the death
// test fails.
constexpr int kWrongAlert = 42;

// The parent makes the home before EXPECT_EXIT forks the child, so the record the child writes is
// still there to read afterwards; the destructor removes it and ignores errors.
struct CrashHome {
    std::filesystem::path home = TestProcess::makeTempHome();
    ~CrashHome() {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    std::filesystem::path recordPath() const { return home / "Documents" / "Exception.plist"; }
    std::optional<Json> record() const { return platform::PropertyList::readFile(recordPath()); }
};

void installRecorder(const std::filesystem::path& home) {
    // Lives until the crash ends the child.
    new TestProcess(home, true);
    // A machine identifier that the model table does not know, so the record keeps it unchanged.
    platform::Device::current()->setMachine("iPhone8,1");
    // The first call creates the recorder and installs its hooks, as the hooks test below shows.
    UncaughtExceptionHandler::shareInstance();
}

// The courier's part: once the crash alert is up, check it and tap its only button. A wrong alert
// ends the child with an exit code instead of the expected signal.
void confirmCrashAlertWhenShown() {
    // Runs as a task on the main loop. Until an alert is visible it posts itself again, so it
    // checks once per loop turn and never blocks the loop the recorder needs.
    platform::mainLoop().post([] {
        auto alert = std::dynamic_pointer_cast<platform::AlertView>(platform::QueuedAlert::visibleAlert());
        if (!alert) return confirmCrashAlertWhenShown();
        if (alert->title() != "程序错误" ||
            alert->message() != "程序因为某种原因发生了错误，我们已经记录下此次崩溃的原因，会尽快解决问题，很抱歉给您带来的不便。" ||
            alert->buttonTitles() != std::vector<std::string>{"确认"} || alert->cancelButtonIndex() != 0)
            ::_exit(kWrongAlert);
        // The only button is also the cancel button; tapping it lets the recorder go on to end the
        // process.
        alert->tapButtonAtIndex(0);
    });
}

// The throw cannot pass the noexcept boundary, so std::terminate runs and reaches the recorder's
// terminate handler.
template <class Throw>
[[noreturn]] void leaveUncaught(Throw toss) noexcept {
    toss();
    ::_exit(1);  // not reached: the exception cannot leave a noexcept function
}

void checkCommonFields(const Json& record) {
    EXPECT_EQ(record["model"], "iPhone8,1");  // not in the table: kept as it is
    EXPECT_EQ(record["sysname"], "iPhone OS");
    EXPECT_EQ(record["sysver"], "9.3");
    // The version is the build's COURIER_BUNDLE_VERSION as decimal text.
    EXPECT_EQ(record["appver"], std::to_string(COURIER_BUNDLE_VERSION));
    EXPECT_EQ(record["date"], "2026-03-02 09:00:00");
    // Every record carries between one and five stack lines under this key inside info.
    const Json& lines = record["info"][CrashException::kAddressesKey];
    ASSERT_TRUE(lines.is_array());
    EXPECT_GE(lines.size(), 1u);
    EXPECT_LE(lines.size(), 5u);
}

}  // namespace

TEST(CrashRecorderDeathTest, UncaughtExceptionOnTheMainThreadIsRecordedAlertedAndRaisedAgain) {
    CrashHome sandbox;
    // The runtime's terminate message names CrashException, not runtime_error, so what finally
    // ends the child is the recorder's own exception.
    EXPECT_EXIT(
        {
            installRecorder(sandbox.home);
            confirmCrashAlertWhenShown();
            leaveUncaught([] { throw std::runtime_error("订单数据错误"); });
        },
        ::testing::KilledBySignal(SIGABRT), "terminate called after throwing an instance of 'CrashException'");
    auto record = sandbox.record();
    ASSERT_TRUE(record);
    // The name is the type of the thrown object and the reason is its what() text.
    EXPECT_EQ((*record)["name"], "std::runtime_error");
    EXPECT_EQ((*record)["reason"], "订单数据错误");
    // For a plain exception, info holds only the stack lines.
    EXPECT_EQ((*record)["info"].size(), 1u);
    checkCommonFields(*record);
    // Eight top-level entries: name, reason, info, model, sysname, sysver, appver and date.
    EXPECT_EQ(record->size(), 8u);
}

// The worker's exception must be handed to the main thread, where the alert is shown. The main
// loop runs for up to 30 seconds, and the _exit(2) after it is reached only if nothing ended the
// child by then. The stderr pattern requires the original reason after what().
TEST(CrashRecorderDeathTest, UncaughtExceptionOnAWorkerIsHandledOnTheMainThread) {
    CrashHome sandbox;
    EXPECT_EXIT(
        {
            installRecorder(sandbox.home);
            confirmCrashAlertWhenShown();
            std::thread worker([] { throw std::out_of_range("row 7"); });
            worker.detach();
            platform::mainLoop().runUntil([] { return false; }, 30.0);
            ::_exit(2);
        },
        ::testing::KilledBySignal(SIGABRT), "what\\(\\): +row 7");
    auto record = sandbox.record();
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["name"], "std::out_of_range");
    EXPECT_EQ((*record)["reason"], "row 7");
    checkCommonFields(*record);
}

// An int is no std::exception, so it has no reason text: the name is the type's name, and the
// reason key is left out rather than written empty. The empty pattern accepts any output.
TEST(CrashRecorderDeathTest, AnExceptionWithoutAReasonLeavesTheReasonOut) {
    CrashHome sandbox;
    EXPECT_EXIT(
        {
            installRecorder(sandbox.home);
            confirmCrashAlertWhenShown();
            leaveUncaught([] { throw 42; });
        },
        ::testing::KilledBySignal(SIGABRT), "");
    auto record = sandbox.record();
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["name"], "int");
    EXPECT_FALSE(record->contains("reason"));
    checkCommonFields(*record);
}

// A CrashException's own name and reason replace the type and what(), and its info entries sit
// beside the stack lines.
TEST(CrashRecorderDeathTest, ACrashExceptionCarriesItsOwnInformationIntoTheRecord) {
    CrashHome sandbox;
    EXPECT_EXIT(
        {
            installRecorder(sandbox.home);
            confirmCrashAlertWhenShown();
            leaveUncaught([] { throw CrashException("OrderStateError", "no shop", Json{{"order_id", "1024"}, {"step", 3}}); });
        },
        ::testing::KilledBySignal(SIGABRT), "");
    auto record = sandbox.record();
    ASSERT_TRUE(record);
    EXPECT_EQ((*record)["name"], "OrderStateError");
    EXPECT_EQ((*record)["reason"], "no shop");
    EXPECT_EQ((*record)["info"]["order_id"], "1024");
    EXPECT_EQ((*record)["info"]["step"], 3);
    checkCommonFields(*record);
}

// A reason larger than the record the next launch reads is cut, so that the record still reads.
TEST(CrashRecorderDeathTest, AHugeReasonIsCutSoThatTheNextLaunchReadsTheRecord) {
    CrashHome sandbox;
    // A UTF-8 prefix followed by 1.5 MiB of single-byte text, larger than the record bound.
    const std::string reason = "订单" + std::string(1536 * 1024, 'r');
    EXPECT_EXIT(
        {
            installRecorder(sandbox.home);
            confirmCrashAlertWhenShown();
            leaveUncaught([&] { throw std::runtime_error(reason); });
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // Reads with the same byte bound the next launch uses; problem explains a refusal.
    auto stored = platform::PropertyList::read(sandbox.recordPath(), UncaughtExceptionHandler::kMaxRecordBytes);
    ASSERT_TRUE(stored.value) << stored.problem;
    const std::string kept = (*stored.value)["reason"];
    EXPECT_LT(kept.size(), reason.size());
    // The cut text ends with U+2026, three bytes in UTF-8, so the bytes before those three must
    // equal the start of the original reason.
    EXPECT_TRUE(kept.ends_with("\u2026"));
    EXPECT_EQ(reason.substr(0, kept.size() - 3), kept.substr(0, kept.size() - 3));
    checkCommonFields(*stored.value);
}

// A null inside info has no property-list form, so no file is written, yet the child still goes
// through the alert on its way to SIGABRT.
TEST(CrashRecorderDeathTest, InformationThatIsNoPropertyListWritesNothingButStillAlerts) {
    CrashHome sandbox;
    EXPECT_EXIT(
        {
            installRecorder(sandbox.home);
            confirmCrashAlertWhenShown();
            leaveUncaught([] { throw CrashException("BadInfo", "null inside", Json{{"value", nullptr}}); });
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_FALSE(std::filesystem::exists(sandbox.recordPath()));
}

TEST(CrashRecorderDeathTest, PastTenCrashesTheNextOneEndsTheProcessAtOnce) {
    CrashHome sandbox;
    EXPECT_EXIT(
        {
            installRecorder(sandbox.home);
            // The main loop never turns, so the first ten crashes stay handed over and waiting;
            // the eleventh must not wait with them but end the process by the default handling.
            for (int i = 0; i < 11; ++i) std::thread([] { throw std::runtime_error("again"); }).detach();
            ::alarm(20);  // a recorder without its limit would hang: end the child another way
            for (;;) ::pause();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // None of the eleven crashes left a record: the ten handed over never got a turn of the main
    // loop, and the eleventh went straight to the default handling.
    EXPECT_FALSE(std::filesystem::exists(sandbox.recordPath()));
}

// Known identifiers map to model names, and both simulator architectures map to the same simulator
// name; an unknown or empty identifier comes back unchanged.
TEST(CrashRecorder, ModelNamesFromMachineIdentifiers) {
    const std::pair<const char*, const char*> cases[] = {
        {"iPhone1,1", "iPhone 2G (A1203)"},     {"iPhone3,2", "iPhone 4 (A1332)"},
        {"iPhone7,1", "iPhone 6 Plus (A1522/A1524)"}, {"iPod5,1", "iPod Touch 5G (A1421/A1509)"},
        {"iPad2,4", "iPad 2 (A1395+New Chip)"}, {"iPad4,6", "iPad Mini 2G (A1491)"},
        {"x86_64", "iPhone Simulator"},         {"i386", "iPhone Simulator"},
        {"iPhone8,1", "iPhone8,1"},             {"", ""},
    };
    for (const auto& [machine, model] : cases) EXPECT_EQ(UncaughtExceptionHandler::getCurrentDeviceModel(machine), model);
}

// The recorder is one per process. A second shareInstance returns the same object, and creating it
// replaces the terminate handler and the SIGSEGV action. Once the TestProcess goes out of scope
// both are back to what they were, so the hooks do not outlive the process they belong to.
TEST(CrashRecorder, OneRecorderPerProcessAndItsHooksGoWithIt) {
    struct sigaction before {};
    // Passing nullptr as the new action only reads the current one.
    sigaction(SIGSEGV, nullptr, &before);
    auto terminateBefore = std::get_terminate();
    {
        TestProcess app;
        auto recorder = UncaughtExceptionHandler::shareInstance();
        EXPECT_EQ(UncaughtExceptionHandler::shareInstance(), recorder);
        EXPECT_NE(std::get_terminate(), terminateBefore);
        struct sigaction during {};
        sigaction(SIGSEGV, nullptr, &during);
        EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
        // A fresh recorder has not been dismissed.
        EXPECT_FALSE(recorder->dismissed());
    }
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    EXPECT_EQ(std::get_terminate(), terminateBefore);
}

TEST(CrashRecorder, ARecordOfMalformedTextStillReadsBackAsJsonText) {
    TestProcess app;
    // Each text holds bytes that are not valid UTF-8: the name, the reason, an info key, and a
    // value inside an array.
    CrashException crash("Bad\xff", std::string("reason \xc3"), Json{{"key\xfe", Json::array({"v\x80", 1})}});
    // Builds the record without writing a file or alerting, stamped with the test clock's time.
    auto record = UncaughtExceptionHandler::recordFor(crash, app.loop().now());
    auto xml = platform::PropertyList::toXml(record);
    ASSERT_TRUE(xml);
    auto back = platform::PropertyList::fromData(*xml);
    ASSERT_TRUE(back);
    // The record must come back as text that dump can serialise without an exception.
    EXPECT_NO_THROW((void)back->dump(2));
    // The lone lead byte at the end of the reason is replaced by U+FFFD, the replacement
    // character.
    EXPECT_EQ((*back)["reason"], "reason \xef\xbf\xbd");
}

// Whatever an exception carries, its record fits what the next launch reads and reads back whole:
// texts that grow fivefold as XML, stack lines long and many, and information of its own that
// takes the record past the bound (left out then, the stack lines kept).
TEST(CrashRecorder, TheRecordAtItsLargestFitsWhatTheNextLaunchReads) {
    TestProcess app;
    // One and a half times the bound, so each large piece on its own would overflow the record.
    const std::size_t huge = 3 * UncaughtExceptionHandler::kMaxRecordBytes / 2;
    Json lines = Json::array();
    // Fifty stack lines, each a tenth of that size, made of a character that XML has to escape.
    for (int i = 0; i < 50; ++i) lines.push_back(std::string(huge / 10, '<'));
    struct Case {
        const char* name;
        CrashException crash;
        bool ownInformationKept;
    };
    // The first case keeps its small info. In the second, the name, the reason and the own info
    // are all made of ampersands, five bytes each as an XML entity, and fifty oversized stack
    // lines come with them, so the own info has to go.
    const Case cases[] = {
        {"a reason of 1.5 MB", CrashException("std::runtime_error", std::string(huge, 'r'), Json{{"step", 3}}), true},
        {"everything at its largest",
         CrashException(std::string(huge, '&'), std::string(huge, '&'),
                        Json{{"own", std::string(huge / 8, '&')}, {CrashException::kAddressesKey, lines}}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json record = UncaughtExceptionHandler::recordFor(c.crash, app.loop().now());
        const auto path = app.home() / "Documents" / "Exception.plist";
        // Written, then read with the same bound; equality shows that recordFor alone did all the
        // trimming and the reader had nothing to refuse or cut.
        ASSERT_TRUE(platform::PropertyList::writeFile(path, record));
        auto stored = platform::PropertyList::read(path, UncaughtExceptionHandler::kMaxRecordBytes);
        ASSERT_TRUE(stored.value) << stored.problem;
        EXPECT_EQ(*stored.value, record) << "read back whole";
        // Each reason is cut and ends with the ellipsis.
        EXPECT_TRUE((*stored.value)["reason"].get<std::string>().ends_with("\u2026"));
        // Case one must still have step; case two must no longer have own.
        EXPECT_EQ((*stored.value)["info"].contains(c.ownInformationKept ? "step" : "own"), c.ownInformationKept);
        if (c.crash.info().contains(CrashException::kAddressesKey)) {
            const Json& kept = (*stored.value)["info"][CrashException::kAddressesKey];
            // Stack lines are kept but capped at five, each cut below its original length.
            ASSERT_EQ(kept.size(), 5u);
            for (const auto& line : kept) EXPECT_LT(line.get<std::string>().size(), huge / 10);
        }
    }
}
