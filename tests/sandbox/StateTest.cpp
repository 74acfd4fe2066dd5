// The platform's state kept in a file between runs: what comes back in the next run, what the
// file never holds, and an unreadable or set-aside file.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/sandbox/lib/SandboxServer.h"
#include "tests/sandbox/SandboxClient.h"
#include "tests/support/FileFaults.h"
#include "tests/support/TestProcess.h"

namespace sandbox_test {
namespace {

namespace fs = std::filesystem;
using sandbox::InProcessSandbox;

const std::string kSendCode = SandboxClient::main("/UserCenter/Index/sendSMSCode");
const std::string kLoginByCode = SandboxClient::main("/UserCenter/Index/login");
const std::string kCheckUser = SandboxClient::main("/UserCenter/Index/checkUser");
const std::string kGrab = SandboxClient::main("/Home/Ordergrab/service_grab");

// One run of the platform over a state file, on a clock of the test's (shared between runs, as
// the wall clock is).
class PlatformRun {
public:
    PlatformRun(const fs::path& state, std::shared_ptr<platform::Clock> clock, bool fresh = false) {
        sandbox::SandboxOptions options;
        options.clock = std::move(clock);
        options.stateFile = state;
        options.fresh = fresh;
        options.logger = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            log_.push_back(line);
        };
        options.warnings = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            warnings_.push_back(line);
        };
        server = std::make_unique<sandbox::SandboxServer>(std::move(options));
        if (!server->start()) throw std::runtime_error(server->error());
        client = std::make_unique<SandboxClient>(server->port());
    }
    ~PlatformRun() { server->stop(); }
    std::string code(const std::string& account) { return server->lastSmsCode(account).value_or(""); }
    Json checkUser(const std::string& id, const std::string& token) {
        return client->api(kCheckUser, {{"user_id", id}, {"server_token", token}, {"app_type", "1"}});
    }
    std::vector<std::string> warnings() {
        std::lock_guard<std::mutex> lock(mutex_);
        return warnings_;
    }

    std::unique_ptr<sandbox::SandboxServer> server;
    std::unique_ptr<SandboxClient> client;

private:
    std::mutex mutex_;
    std::vector<std::string> log_, warnings_;
};

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SandboxState : public ::testing::Test {
protected:
    void SetUp() override { folder_ = testing_support::TestProcess::makeTempHome(); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    fs::path state() const { return folder_ / "sandbox-state.json"; }
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>();
    fs::path folder_;
};

}  // namespace

TEST_F(SandboxState, SessionsOrdersCouriersAndCodesComeBackInTheNextRun) {
    const std::string newPhone = "13911112222";
    std::string token, pendingCode;
    {
        PlatformRun first(state(), clock);
        token = first.client->loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword)["data"]["server_sign"];
        ASSERT_EQ(first.client->code(kGrab, {{"user_id", "1001"}, {"order_id", "10001"}, {"distance", "500"}}), 30007);
        clock->set(clock->now() + 6);
        first.server->tick();  // allocated to the demo courier
        first.client->api(kSendCode, {{"user_account", newPhone}, {"app_type", "1"}, {"scene_type", "2"}, {"sms_type", "1"}});
        ASSERT_EQ(first.client->code(SandboxClient::main("/UserCenter/Index/register"),
                                     {{"user_account", newPhone}, {"msg_code", first.code(newPhone)},
                                      {"user_password", "secret1"}, {"app_version", "2.3.1"}, {"user_terminal", "0"}}),
                  20011);
        first.client->api(kSendCode, {{"user_account", InProcessSandbox::kWaitingPhone}, {"app_type", "1"},
                                      {"scene_type", "1"}, {"sms_type", "1"}});
        pendingCode = first.code(InProcessSandbox::kWaitingPhone);
    }
    // The file keeps neither passwords nor session tokens, and is the user's alone.
    const std::string kept = fileText(state());
    EXPECT_EQ(kept.find("secret1"), std::string::npos);
    // The demo couriers who never logged in are kept as hashes too.
    for (const char* password :
         {InProcessSandbox::kDemoPassword, InProcessSandbox::kWaitingPassword, InProcessSandbox::kNewPassword})
        EXPECT_EQ(kept.find(password), std::string::npos) << password;
    EXPECT_EQ(kept.find(token), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(state().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    clock->set(clock->now() + 60);
    PlatformRun second(state(), clock);
    EXPECT_NE(second.server->stateNote().find("read from"), std::string::npos) << second.server->stateNote();
    const Json session = second.checkUser("1001", token);
    EXPECT_EQ(session["code"], 20011) << "the courier of yesterday is still logged in";
    EXPECT_EQ(rowOf(second.client->hall("1001"), "10001")["grab_status"], 3) << "the grabbed order is still theirs";
    EXPECT_EQ(second.client->loginByPassword(newPhone, "secret1")["code"], 20011);
    EXPECT_EQ(second.client->loginByPassword(newPhone, "wrong12")["code"], 20012);
    EXPECT_EQ(second.client->loginByPassword(InProcessSandbox::kNewPhone, InProcessSandbox::kNewPassword)["code"],
              20011)
        << "a demo courier's password first used in the first run's saving";
    EXPECT_EQ(second.client->loginByPassword(InProcessSandbox::kNewPhone, InProcessSandbox::kDemoPassword)["code"],
              20012);
    EXPECT_EQ(second.client->code(kLoginByCode, {{"user_account", InProcessSandbox::kWaitingPhone},
                                                 {"user_terminal", "0"}, {"msg_code", pendingCode}, {"app_version", "2.3.1"}}),
              20011)
        << "a code sent before the restart still works within its five minutes";
    // The random sequence goes on: the new run hands out no token of the old one.
    const std::string again = second.client->loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword)["data"]["server_sign"];
    EXPECT_NE(again, token);
}

TEST_F(SandboxState, AnUnreadableFileIsSetAsideAndTheDemoDataServes) {
    const struct {
        const char* what;
        std::string text;
    } files[] = {
        {"not JSON", "{\"sandbox_state\": 1, \"parts\": {"},
        {"another format", R"({"sandbox_state": 7, "parts": {}})"},
        {"a part of the wrong shape", R"({"sandbox_state": 1, "parts": {"couriers": {"couriers": "all of them"}}})"},
        {"a password kept as text",
         R"({"sandbox_state": 1, "parts": {"couriers": {"next_id": 2, "codes": [], "last_codes": {},
            "couriers": [{"id": 1, "account": "13800000000", "password": "demo1234", "name": null, "authentication": 0,
            "profile": {}, "sessions": [], "push_token": "", "position": null}]}}})"},
        // Deeper than any JSON from outside may be: every copy of it would recurse once a level.
        {"nested 300,000 deep in a part no run knows",
         R"({"sandbox_state": 1, "parts": {"someday": )" + std::string(300000, '[') + std::string(300000, ']') + "}}"},
        {"nested 65 deep in a known part",
         R"({"sandbox_state": 1, "parts": {"couriers": {"x": )" + std::string(62, '[') + std::string(62, ']') + "}}}"},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.what);
        std::ofstream(state(), std::ios::binary | std::ios::trunc) << file.text;
        PlatformRun run(state(), clock);
        EXPECT_NE(run.server->stateNote().find("cannot be read"), std::string::npos) << run.server->stateNote();
        EXPECT_EQ(fileText(fs::path(state().string() + ".unreadable")), file.text) << "kept as it was";
        EXPECT_EQ(run.client->loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword)["code"], 20011);
        EXPECT_EQ(run.client->loginByPassword("13800000000", "demo1234")["code"], 20002);
    }
    // What the last run wrote in its place is read by the next.
    PlatformRun next(state(), clock);
    EXPECT_NE(next.server->stateNote().find("read from"), std::string::npos) << next.server->stateNote();
}

// A file past the bound is set aside without being read; one with bytes after its JSON, which the
// parser took for the text's end, is set aside as any other that is not JSON. Meanwhile another
// sandbox answers its lists.
TEST_F(SandboxState, AFilePastTheBoundOrWithBytesAfterItsJsonIsSetAside) {
    { PlatformRun first(state(), clock); }
    const std::string written = fileText(state());
    ASSERT_NE(written.find("sandbox_state"), std::string::npos);
    const struct {
        const char* what;
        std::uintmax_t size;  // the state as written, then NUL bytes to this size
        const char* why;
    } files[] = {
        // Sparse: none of it is on the disk.
        {"NUL bytes up to one past the bound", sandbox::SandboxStateFile::kMaxBytes + 1, "larger than the 8 MB"},
        {"a few NUL bytes", written.size() + 16, "not JSON"},
    };
    InProcessSandbox beside;
    const auto attack = [&] {
        for (const auto& file : files) {
            SCOPED_TRACE(file.what);
            std::ofstream(state(), std::ios::binary | std::ios::trunc) << written;
            fs::resize_file(state(), file.size);
            PlatformRun run(state(), clock);
            EXPECT_NE(run.server->stateNote().find(file.why), std::string::npos) << run.server->stateNote();
            const fs::path aside = state().string() + ".unreadable";
            EXPECT_EQ(fs::file_size(aside), file.size) << "kept as it was";
            fs::remove(aside);
            EXPECT_EQ(
                run.client->loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword)["code"],
                20011);
        }
    };
    EXPECT_LT(medianHallListWhile(beside.port(), attack), 50.0);
}

// A state that cannot be written is a warning, which a host shows even without the rest of the
// log: what changed since the last write would be lost at the next start.
TEST_F(SandboxState, AWriteThatFailsIsAWarningUntilTheFileIsWrittenAgain) {
    PlatformRun run(state(), clock);
    {
        // A full disk: no file may pass 1 KiB.
        testing_support::FileSizeLimit full(1024);
        EXPECT_FALSE(run.server->saveState());
        EXPECT_FALSE(run.server->saveState());
    }
    ASSERT_EQ(run.warnings().size(), 1u) << "said once, not at every try";
    EXPECT_NE(run.warnings()[0].find("cannot write the state file " + state().string()), std::string::npos)
        << run.warnings()[0];
    EXPECT_NE(run.warnings()[0].find(std::make_error_code(std::errc::file_too_large).message()), std::string::npos)
        << run.warnings()[0];
    EXPECT_TRUE(run.server->saveState());
    ASSERT_EQ(run.warnings().size(), 2u);
    EXPECT_NE(run.warnings()[1].find("is written again"), std::string::npos) << run.warnings()[1];
}

// A state grown past what a start reads back is not written: the next start reads the last one
// rather than setting it aside.
TEST_F(SandboxState, AStatePastTheBoundDoesNotReplaceTheLastOne) {
    sandbox::SandboxStateFile file(state());
    std::string failure;
    ASSERT_TRUE(file.write(Json::object(), 1, failure));
    const std::string kept = fileText(state());
    EXPECT_FALSE(file.write({{"someday", std::string(sandbox::SandboxStateFile::kMaxBytes, 'x')}}, 1, failure));
    EXPECT_NE(failure.find("past the 8 MB"), std::string::npos) << failure;
    EXPECT_EQ(fileText(state()), kept);
    EXPECT_TRUE(file.read());
}

// What stands at the file's place and is no file is not read, a pipe that would hold the start for
// good least of all.
TEST_F(SandboxState, WhatIsNoFileIsNotRead) {
    sandbox::SandboxStateFile file(state());
    EXPECT_FALSE(file.read()) << "nothing there";
    const auto why = [&] {
        try {
            file.read();
        } catch (const sandbox::SandboxStateError& e) {
            return std::string(e.what());
        }
        return std::string("read");
    };
    fs::create_directory(state());
    EXPECT_EQ(why(), "it is not a file");
    fs::remove(state());
    ASSERT_EQ(::mkfifo(state().c_str(), 0600), 0);
    EXPECT_EQ(why(), "it is not a file");
}

TEST_F(SandboxState, AFreshStartForgetsWhatTheFileKept) {
    std::string token;
    {
        PlatformRun first(state(), clock);
        token = first.client->loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword)["data"]["server_sign"];
    }
    {
        PlatformRun fresh(state(), clock, true);
        EXPECT_NE(fresh.server->stateNote().find("demo data"), std::string::npos) << fresh.server->stateNote();
        EXPECT_EQ(fresh.checkUser("1001", token)["code"], 20013);
    }
    PlatformRun after(state(), clock);
    EXPECT_EQ(after.checkUser("1001", token)["code"], 20013) << "the fresh run's state replaced the old one";
}

// However many times a courier logs in, it keeps its newest sessions only, so that the file stays
// the size those take; an older session answers as one whose time is up.
TEST_F(SandboxState, ALoginStormKeepsTheNewestSessionsAndTheFileSmall) {
    constexpr std::size_t kKept = sandbox::CourierBook::kSessionsKept;
    const auto storm = [&](const fs::path& file, std::size_t logins) {
        std::vector<std::string> tokens;
        PlatformRun run(file, clock);
        for (std::size_t i = 0; i < logins; ++i)
            tokens.push_back(run.client->loginByPassword(InProcessSandbox::kDemoPhone,
                                                         InProcessSandbox::kDemoPassword)["data"]["server_sign"]);
        const auto newest = tokens.end() - static_cast<std::ptrdiff_t>(kKept);
        if (newest != tokens.begin()) {
            for (auto token : {tokens.begin(), newest - 1}) EXPECT_EQ(run.checkUser("1001", *token)["code"], 20013);
        }
        for (auto token : {newest, tokens.end() - 1}) EXPECT_EQ(run.checkUser("1001", *token)["code"], 20011);
    };
    storm(folder_ / "kept.json", kKept);
    storm(state(), kKept * 4);
    EXPECT_EQ(fs::file_size(state()), fs::file_size(folder_ / "kept.json"));
}

// On the wall clock a change reaches the file a moment later, before the server stops, so a run
// that is killed keeps what it did.
TEST_F(SandboxState, AChangeIsWrittenSoonWithoutAStop) {
    PlatformRun run(state(), std::make_shared<platform::SystemClock>());
    const std::string token =
        run.client->loginByPassword(InProcessSandbox::kDemoPhone, InProcessSandbox::kDemoPassword)["data"]["server_sign"];
    const std::string digest = sandbox::tokenDigest(token);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (fileText(state()).find(digest) == std::string::npos && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(fileText(state()).find(digest), std::string::npos);
}

}  // namespace sandbox_test
