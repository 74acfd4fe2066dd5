/*
 * Tests a launch over a user defaults file that holds arbitrary bytes. Order matters here. First
 * the session store and the defaults are dropped from the process. A fresh defaults object is then
 * made only to learn the file path and the set-aside path, and it is dropped again. The set-aside
 * file is deleted and the bytes are written as the file. Finally a new defaults object reads that
 * file and the session restores from it.
 */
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
    const auto aside = platform::UserDefaults::standardUserDefaults()->unreadableFile();
    app.remove<platform::UserDefaults>();
    platform::FileManager::removeItem(aside);
    platform::FileManager::writeAtomically(file, bytes, 0600);

    auto defaults = platform::UserDefaults::standardUserDefaults();
    // The file counts as read if it still exists afterwards. Otherwise its bytes must sit whole in
    // the set-aside file and no keys may be loaded.
    const bool read = platform::FileManager::fileExists(file);
    // What could not be read is kept whole beside the file before anything replaces it.
    check(read || platform::FileManager::readFile(aside) == std::string(bytes), "an unreadable file lost");
    check(read || defaults->dictionaryRepresentation().empty(), "an unreadable file half read");
    check(defaults->dictionaryRepresentation().size() <= platform::UserDefaults::kMaxKeys, "more keys read than kept");

    auto session = UserInformationManager::shardUIManager();
    session->restoreSession();
    session->restoreCoordinates();
    if (auto record = session->userData()) {
        check(depthOf(*record) <= platform::kMaxJsonDepth, "a restored user record deeper than the reader takes");
        check(UserInformationManager::recordText(*record).size() <= UserInformationManager::kMaxRecordBytes ||
                  depthOf(*record) <= 1,
              "a restored user record past its size that is not the flat fields");
    }
    (void)session->userID();
    (void)session->userSign();
    // Runs any work queued during the restore before this input ends.
    app.runLoop().runPending();
}

}  // namespace fuzz
