#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {

// One running app: its main run loop, its sandbox folder (Documents/, the defaults file), its
// services (HTTP client, reachability, location, push ...) and the single instances that the app
// reaches through class operations. A test makes a fresh Process, so nothing leaks between tests.
// Exactly one Process is current at a time; creating one makes it current. It belongs to the thread
// that made it (its run loop's main thread): other threads are handed what they need.
class Process {
public:
    struct Options {
        std::shared_ptr<Clock> clock;      // a VirtualClock in tests, SystemClock in hosts
        std::filesystem::path homeDirectory;  // the app's sandbox folder; created when missing
    };

    explicit Process(Options options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    static Process& current();
    static bool exists();

    RunLoop& runLoop() { return *runLoop_; }
    const std::filesystem::path& homeDirectory() const { return home_; }
    std::filesystem::path documentsDirectory() const { return home_ / "Documents"; }
    std::filesystem::path libraryDirectory() const { return home_ / "Library"; }

    // Services and single instances, one per type. Single instances are torn down in reverse order
    // of creation when the Process ends.
    template <class T>
    std::shared_ptr<T> get() const {
        auto it = objects_.find(std::type_index(typeid(T)));
        return it == objects_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }
    template <class T>
    void set(std::shared_ptr<T> object) {
        auto key = std::type_index(typeid(T));
        if (!objects_.count(key)) order_.push_back(key);
        objects_[key] = std::move(object);
    }
    // The single instance of T, made by `make` on first use (the phone's dispatch_once factories).
    template <class T, class Make>
    std::shared_ptr<T> single(Make&& make) {
        if (auto existing = get<T>()) return existing;
        std::shared_ptr<T> made = make();
        set<T>(made);
        return made;
    }
    template <class T>
    std::shared_ptr<T> single() {
        return single<T>([] { return std::make_shared<T>(); });
    }
    template <class T>
    void remove() {
        auto key = std::type_index(typeid(T));
        objects_.erase(key);
        std::erase(order_, key);
    }

private:
    std::unique_ptr<RunLoop> runLoop_;
    std::filesystem::path home_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> objects_;
    std::vector<std::type_index> order_;
    Process* previous_ = nullptr;
};

// Shorthands for the current process's loop.
inline RunLoop& mainLoop() { return Process::current().runLoop(); }

}  // namespace platform
