#pragma once
#include <filesystem>

// One app to a home folder. The app's state there (user defaults, the sandbox's couriers and
// sessions, crash records) is read at start and written as the app goes, so two runs on one folder
// would each write over what the other did. A run holds an exclusive lock on a file in the folder
// for as long as it lasts (the system lets go of it however the run ends); a second start on the
// same folder finds it held and stops before it writes anything there.
class HomeLock {
public:
    static constexpr const char* kFileName = ".courier.lock";

    // Takes the lock, making the lock file when the folder has none yet. Throws std::runtime_error
    // with a message for people when another run holds it or the lock file cannot be had.
    explicit HomeLock(const std::filesystem::path& home);
    ~HomeLock();
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;

private:
    int fd_ = -1;
};
