#include <string>

#include "fuzz/targets/FuzzProcess.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "session/UserInformationManager.h"

namespace fuzz {

void storedDefaults(std::string_view bytes) {
    platform::Process& app = process();
    // A launch: the defaults and the session store are read afresh from the file as found.
    app.remove<UserInformationManager>();
    app.remove<platform::UserDefaults>();
    const auto file = platform::UserDefaults::standardUserDefaults()->file();
    app.remove<platform::UserDefaults>();
    platform::FileManager::writeAtomically(file, bytes, 0600);

    auto session = UserInformationManager::shardUIManager();
    session->restoreSession();
    session->restoreCoordinates();
    if (auto record = session->userData()) check(depthOf(*record) <= 1, "a restored user record that is not flat");
    (void)session->userID();
    (void)session->userSign();
    app.runLoop().runPending();
}

}  // namespace fuzz
