// What writing the session through at once costs where it is busiest: a position fix stores its
// coordinates and five address parts, seven setters in one turn. Each setter now synchronises the
// user defaults (an atomic write: temporary file, fsync, rename, fsync of the folder); before, the
// turn's changes went out in one write when it ended. A fix that finds the courier where the last
// one did changes nothing and writes nothing. The defaults hold a logged-in courier's keys. The
// sandbox folder is on the disk (/tmp here) for range 0, in memory (/dev/shm) for range 1, which
// leaves the serialising without the disk's syncs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "platform/foundation/Process.h"
#include "platform/foundation/UserDefaults.h"
#include "session/UserInformationManager.h"
#include "tests/support/TestProcess.h"

namespace {

using platform::Json;

std::filesystem::path homeOn(bool memory) {
    const std::filesystem::path base =
        memory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
    auto home = base / ("courier-bench-session-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    return home;
}

// A logged-in courier: the session, a user record of about a kilobyte, a year of message ids.
void storeSession() {
    auto store = UserInformationManager::shardUIManager();
    store->setUserID("1001");
    store->setUserSign("3f2a9c1e5b7d4a6f8e0c2b4d6f8a0c2e");
    Json record = {{"user_id", "1001"},        {"users_id", 1001}, {"user_name", "张师傅"},
                   {"is_authentication", "1"}, {"integral", 1200}, {"user_phone", "13800000000"},
                   {"level", "金牌"}};
    for (int i = 0; i < 20; ++i) record["extra_" + std::to_string(i)] = "字段内容" + std::to_string(i);
    store->setUserData(record);
    Json ids = Json::array();
    for (int i = 0; i < 1000; ++i) ids.push_back(std::to_string(100000 + i));
    auto defaults = platform::UserDefaults::standardUserDefaults();
    defaults->setString(ids.dump(2), "doneNews");
    defaults->setString("3", "grabTimes");
    defaults->setBool(true, "firstLaunched1.0");
    defaults->synchronize();
}

struct Fix {
    std::string latitude, longitude;
};
// Two places in turn, so that every fix changes the stored coordinates.
const std::array<Fix, 2> kPlaces = {Fix{"30.670000", "104.060000"}, Fix{"30.671234", "104.065432"}};

void storeFix(UserInformationManager& store, const Fix& fix) {
    store.setCurrentLatitude(fix.latitude);
    store.setCurrentLongitude(fix.longitude);
    store.setCurrentFullLoc("四川省成都市武侯区天府大道北段" + fix.longitude);
    store.setCurrentLoc("天府大道北段" + fix.latitude);
    store.setCurrentProvice("四川省");
    store.setCurrentCity("成都市");
    store.setCurrentArea("武侯区");
}

// Runs `fix` once an iteration in a process whose courier is logged in, over a sandbox folder on
// the disk or in memory.
template <class Fix>
void inSession(benchmark::State& state, Fix&& fix) {
    const auto home = homeOn(state.range(0) == 1);
    {
        testing_support::TestProcess app(home);
        storeSession();
        std::size_t n = 0;
        for (auto _ : state) fix(app, n++);
    }
    std::filesystem::remove_all(home);
}

void AFixWrittenThrough(benchmark::State& state) {
    auto store = UserInformationManager::shardUIManager;
    inSession(state, [&](testing_support::TestProcess&, std::size_t n) { storeFix(*store(), kPlaces[n % 2]); });
}
BENCHMARK(AFixWrittenThrough)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same seven changes straight to the defaults, written once at the end of the turn.
void AFixWrittenOnceATurn(benchmark::State& state) {
    inSession(state, [](testing_support::TestProcess& app, std::size_t n) {
        auto defaults = platform::UserDefaults::standardUserDefaults();
        const Fix& fix = kPlaces[n % 2];
        defaults->setString(fix.latitude, "currentLatitude");
        defaults->setString(fix.longitude, "currentLongitude");
        defaults->setString("四川省成都市武侯区天府大道北段" + fix.longitude, "currentFullLoc");
        defaults->setString("天府大道北段" + fix.latitude, "currentLoc");
        defaults->setString("四川省", "currentProvice");
        defaults->setString("成都市", "currentCity");
        defaults->setString("武侯区", "currentArea");
        app.loop().runPending();
    });
}
BENCHMARK(AFixWrittenOnceATurn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void AFixThatChangesNothing(benchmark::State& state) {
    inSession(state, [](testing_support::TestProcess&, std::size_t) {
        storeFix(*UserInformationManager::shardUIManager(), kPlaces[0]);
    });
}
BENCHMARK(AFixThatChangesNothing)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
