/*
 * Chooses and makes the app's home folder and, when it is temporary, keeps a waiting parent
 * process that removes it after the run. The constructor takes, in order, the folder asked for, a
 * fresh mkdtemp folder for headless, $XDG_DATA_HOME/courier, then $HOME/.local/share/courier, and
 * creates it with any missing parents. gChild and passOn let the waiting parent forward stop
 * signals to the child.
 */
#include "host/desktop/HomeFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Set only in the parent after the fork. While it is 0, passOn sends nothing.
volatile sig_atomic_t gChild = 0;

void passOn(int signal) {
    if (gChild > 0) ::kill(gChild, signal);
}

}  // namespace

HomeFolder::HomeFolder(const std::filesystem::path& asked, bool headless) {
    if (!asked.empty()) {
        path_ = asked;
    } else if (headless) {
        // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the new
        // folder's name.
        std::string pattern = (std::filesystem::temp_directory_path() / "courier-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder for the app");
        path_ = pattern;
        temporary_ = true;
    } else if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        path_ = std::filesystem::path(data) / "courier";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        path_ = std::filesystem::path(home) / ".local" / "share" / "courier";
    } else {
        throw std::runtime_error("no HOME: give the app's folder with --home DIR");
    }
    std::filesystem::create_directories(path_);
}

HomeFolder::~HomeFolder() {
    if (!temporary_) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::optional<int> HomeFolder::watchOverRun() {
    if (!temporary_) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("cannot start the run");
    if (child == 0) return std::nullopt;
    gChild = child;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, passOn);
    int status = 0;
    // Waits again when a forwarded signal interrupts waitpid.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    // Cleared so that the destructor does not try to remove the folder a second time.
    temporary_ = false;
    // A child ended by SIGTERM (15) gives 143. An end that is neither a signal nor an exit gives
    // 1.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
