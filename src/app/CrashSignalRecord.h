#pragma once
#include <string>

namespace platform {
class Clock;
}

// The crash record of a fatal signal, written from inside the signal handler. A handler may not
// allocate, lock, or look up time zones, so everything of that kind is prepared here beforehand on
// the main thread; in the handler only numbers are formatted into a static buffer, and the file is
// written with open/write/fsync/rename.
class CrashSignalRecord {
public:
    static constexpr int kSlots = 10;  // one buffer per crash that the recorder lets through

    struct Prepared {
        std::string path;          // the record's file, "Exception.plist" in Documents
        std::string model;
        std::string sysname;
        std::string sysver;
        std::string appver;
        double utcOffsetSeconds = 0;       // local time minus UTC, fixed when prepared
        const platform::Clock* clock = nullptr;  // read with a plain atomic load in the handler
    };

    // Main thread. False (and nothing armed) when the fixed part cannot be built.
    static bool prepare(const Prepared& prepared);
    static void clear();

    // Async-signal-safe. `slot` in [0, kSlots) gives each concurrent crash its own buffer and
    // temporary file; `frames` are the caller's stack, already stripped of the handler's own.
    static void write(int signal, int slot, void* const* frames, int count) noexcept;

    // "yyyy-MM-dd HH:mm:ss" of a moment `seconds` after 1970 in a zone `utcOffset` seconds east;
    // writes 19 characters and a NUL into `out`. Pure arithmetic, safe in a signal handler.
    static void formatLocalTime(double seconds, double utcOffset, char out[20]) noexcept;
};
