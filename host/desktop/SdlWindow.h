#pragma once
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/Geometry.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;
struct SdlLibrary;
class DesktopWorld;
class ScreenInput;

// The phone on the desktop: a window showing the 320x568-point screen drawn at 2x (made smaller to
// fit a small display), the mouse as a finger, the wheel for scrolling, typed text into the
// focused field, and F2 to F5 for the world (network, moving, a new order, background). It waits
// for SDL events until the run loop's next deadline, so timers and replies run on time.
class SdlWindow {
public:
    SdlWindow(DesktopWorld& world, ScreenInput& input) : world_(world), input_(input) {}
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False, with `error`, when there is no display to open a window on.
    bool open(std::string& error);
    // Until the window is closed; the exit code.
    int run();

private:
    void handle(const SDL_Event& event);
    void handleKey(int keycode);
    void present();
    platform::Point toPoints(int x, int y) const;
    void say(const std::string& line);

    DesktopWorld& world_;
    ScreenInput& input_;
    platform::Renderer renderer_;
    const SdlLibrary* lib_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::uint32_t wakeEvent_ = 0;
    bool fingerDown_ = false;
    platform::Point pointer_;
    bool quit_ = false;
    double lastActivity_ = 0;
};
