#pragma once
#include <SDL.h>

#include <string>

// The window library, loaded when a window is opened rather than when the program starts: a
// headless run never maps it (nor the thirty-odd libraries it brings: X11, Wayland, sound ...).
// Its functions are called through this table, by their names without the SDL_ prefix.
#define COURIER_SDL_FUNCTIONS(X)                                                                  \
    X(Init) X(Quit) X(GetError) X(GetCurrentVideoDriver) X(GetDisplayUsableBounds) X(CreateWindow) \
    X(DestroyWindow) X(CreateRenderer) X(DestroyRenderer) X(RenderSetLogicalSize) X(CreateTexture)  \
    X(DestroyTexture) X(UpdateTexture) X(RenderClear) X(RenderCopy) X(RenderPresent)                \
    X(RegisterEvents) X(PushEvent) X(PollEvent) X(WaitEventTimeout) X(StartTextInput)

struct SdlLibrary {
#define COURIER_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
    COURIER_SDL_FUNCTIONS(COURIER_SDL_POINTER)
#undef COURIER_SDL_POINTER

    // The library, loaded on the first call and kept to the end of the program; none, with
    // `error`, when it is not installed or lacks a function.
    static const SdlLibrary* load(std::string& error);
};
