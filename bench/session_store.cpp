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
#include <utility>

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

// What a fix stores, under the session store's keys, in the order of its setters.
std::array<std::pair<const char*, std::string>, 7> fixFields(const Fix& fix) {
    return {{{"currentLatitude", fix.latitude},
             {"currentLongitude", fix.longitude},
             {"currentFullLoc", "四川省成都市武侯区天府大道北段" + fix.longitude},
             {"currentLoc", "天府大道北段" + fix.latitude},
             {"currentProvice", "四川省"},
             {"currentCity", "成都市"},
             {"currentArea", "武侯区"}}};
}

void storeFix(UserInformationManager& store, const Fix& fix) {
    const auto fields = fixFields(fix);
    store.setCurrentLatitude(fields[0].second);
    store.setCurrentLongitude(fields[1].second);
    store.setCurrentFullLoc(fields[2].second);
    store.setCurrentLoc(fields[3].second);
    store.setCurrentProvice(fields[4].second);
    store.setCurrentCity(fields[5].second);
    store.setCurrentArea(fields[6].second);
}

// Runs `fix` once an iteration in a process whose courier is logged in, over a sandbox folder on
// the disk or in memory.
template <class Body>
void inSession(benchmark::State& state, Body&& fix) {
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
        for (const auto& [key, value] : fixFields(kPlaces[n % 2])) defaults->setString(value, key);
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
