/*
 * Loads the SDL2 shared library once per process and fills the SdlLibrary table with a pointer for
 * each function in COURIER_SDL_FUNCTIONS. The first call does the work under a once flag, and its
 * outcome is kept in statics. Every later call returns the same table, or the same error text,
 * without trying again.
 */
#include "host/desktop/SdlLibrary.h"

#include <dlfcn.h>

#include <mutex>

const SdlLibrary* SdlLibrary::load(std::string& error) {
    static SdlLibrary library;
    static std::string failure;
    static std::once_flag once;
    // Under call_once, callers on several threads that race here all wait for the single load. A
    // failure stays recorded, so the load is never retried.
    std::call_once(once, [] {
        // RTLD_NOW resolves all of the library's symbols at load, so an unresolvable one fails
        // here rather than at first use. RTLD_LOCAL keeps its symbols out of the global namespace.
        void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            failure = std::string("cannot load the window library SDL2: ") + (why ? why : "not found");
            return;
        }
        bool complete = true;
// `complete` makes only the first missing function name the reported error. The remaining lookups
// still run.
#define COURIER_SDL_FIND(name)                                                                   \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, "SDL_" #name));         \
    if (!library.name && complete) {                                                             \
        complete = false;                                                                        \
        failure = "the window library SDL2 lacks SDL_" #name;                                    \
    }
        COURIER_SDL_FUNCTIONS(COURIER_SDL_FIND)
#undef COURIER_SDL_FIND
    });
    // An empty `failure` is the only sign of success.
    if (!failure.empty()) {
        error = failure;
        return nullptr;
    }
    return &library;
}
