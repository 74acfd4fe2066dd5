/*
 * Shows the app in an SDL window and feeds mouse, wheel, text and keys to ScreenInput. open()
 * loads SDL, refuses display drivers that show nothing, and sizes a window to the device screen
 * times the renderer scale, shrunk to fit the display. It also creates one streaming texture and
 * registers a wake event that the main loop pushes from other threads. run() alternates between
 * waiting on SDL events and running the loop's due work. It redraws about 60 times a second while
 * there is activity or animation, and 4 times a second otherwise.
 */
#include "host/desktop/SdlWindow.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/desktop/DesktopWorld.h"
#include "host/desktop/HostFrame.h"
#include "host/desktop/ScreenInput.h"
#include "host/desktop/SdlLibrary.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Process.h"
#include "platform/ui/Animation.h"

namespace {

// A notch up (wheel y = 1) reaches ScreenInput as -40 points.
constexpr double kWheelStep = 40;  // points per notch
constexpr double kBusyFrame = 1.0 / 60;
constexpr double kIdleFrame = 0.25;  // the clock and spinners still move when nothing happens

const char* kKeys =
    "keys: F2 network on/off, F3 move the courier, F4 a new order (push), F5 background/foreground, "
    "F6 the SMS code arrives, F7 the SMS-only login, F8 next drawer demonstration screen, "
    "F9 their drawers on two or four sides, F10 sign-in screen, "
    "F11 payment page (paid, then short of balance, in turn), F12 the hall's first order's shop on a map, "
    "Insert navigation apps installed or not, F1 this help";

}  // namespace

// A null lib_ means the library never loaded and nothing else was created. The wake handler is
// cleared first, so other threads stop pushing events into an SDL that is being shut down.
// Teardown runs texture, renderer, window: the reverse of creation.
SdlWindow::~SdlWindow() {
    if (!lib_) return;
    const SdlLibrary& sdl = *lib_;
    platform::mainLoop().setWakeHandler({});
    if (texture_) sdl.DestroyTexture(texture_);
    if (sdl_) sdl.DestroyRenderer(sdl_);
    if (window_) sdl.DestroyWindow(window_);
    if (window_ || sdl_) sdl.Quit();
}

bool SdlWindow::open(std::string& error) {
    lib_ = SdlLibrary::load(error);
    if (!lib_) return false;
    const SdlLibrary& sdl = *lib_;
    if (sdl.Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = sdl.GetError();
        return false;
    }
    // Without a display SDL falls back to a driver that shows nothing: a window there would run
    // unseen, so it counts as no display unless that driver was asked for.
    const std::string driver = sdl.GetCurrentVideoDriver() ? sdl.GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // For example, "dummy" with SDL_VIDEODRIVER=dummy set is accepted, while "dummy" reached by
    // fallback is refused.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        sdl.Quit();
        error = "only SDL's '" + driver + "' video driver is available, which shows nothing";
        return false;
    }
    auto screen = platform::Device::current()->screenSize();
    int width = static_cast<int>(screen.width * renderer_.scale());
    int height = static_cast<int>(screen.height * renderer_.scale());
    // A display lower than the phone at 2x gets a smaller window; the frame is scaled into it.
    double shrink = 1;
    SDL_Rect usable;
    if (sdl.GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        shrink = std::min({1.0, (usable.h - 40.0) / height, static_cast<double>(usable.w) / width});
    window_ = sdl.CreateWindow("courier", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(width * shrink), static_cast<int>(height * shrink),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) sdl_ = sdl.CreateRenderer(window_, -1, 0);
    if (sdl_) {
        // The logical size keeps drawing at the full frame size, and SDL scales it into the
        // smaller or resized window.
        sdl.RenderSetLogicalSize(sdl_, width, height);
        // UpdateTexture copies the frame's bytes in unchanged, with the frame's own stride. The
        // texture's size and 32-bit layout therefore have to match the surface that drawHostFrame
        // returns.
        texture_ = sdl.CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    }
    // A single check covers all three steps, because each one runs only if the one before it
    // succeeded. The error then comes from whichever step failed.
    if (!texture_) {
        error = sdl.GetError();
        return false;
    }
    // Reserves one user event type for waking. The handler captures only that number and the
    // PushEvent pointer, not `this`, because it may be called from other threads.
    wakeEvent_ = sdl.RegisterEvents(1);
    std::uint32_t wake = wakeEvent_;
    // Replies and posts from other threads wake the wait for SDL events.
    platform::mainLoop().setWakeHandler([wake, push = sdl.PushEvent] {
        SDL_Event e{};
        e.type = wake;
        push(&e);
    });
    // Without this, SDL sends no SDL_TEXTINPUT events.
    sdl.StartTextInput();
    say(kKeys);
    return true;
}

// With a logical size set, SDL reports mouse positions in frame pixels. Dividing by the scale
// gives points, so x = 200 at scale 2 is 100 points.
platform::Point SdlWindow::toPoints(int x, int y) const {
    return {x / renderer_.scale(), y / renderer_.scale()};
}

void SdlWindow::say(const std::string& line) {
    std::printf("courier: %s\n", line.c_str());
    std::fflush(stdout);
}

// When drawHostFrame gives no frame, nothing is uploaded and the window keeps its last image. The
// cairo flush makes pending drawing land in the data before it is copied.
void SdlWindow::present() {
    const SdlLibrary& sdl = *lib_;
    auto frame = drawHostFrame(renderer_, world_);
    if (!frame) return;
    cairo_surface_t* surface = frame->surface();
    cairo_surface_flush(surface);
    sdl.UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
    sdl.RenderClear(sdl_);
    sdl.RenderCopy(sdl_, texture_, nullptr, nullptr);
    sdl.RenderPresent(sdl_);
}

// Only keys that set `said` print a line. Backspace and return go to the focused field silently.
// F5 picks its action from the world's current state, so it toggles between background and
// foreground.
void SdlWindow::handleKey(int keycode) {
    std::optional<std::string> said;
    switch (keycode) {
        case SDLK_BACKSPACE: input_.key("backspace"); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: input_.key("return"); break;
        case SDLK_F1: said = kKeys; break;
        case SDLK_F2: said = input_.key("network"); break;
        case SDLK_F3: said = input_.key("move"); break;
        case SDLK_F4: said = input_.key("push"); break;
        case SDLK_F5: said = input_.key(world_.isBackground() ? "foreground" : "background"); break;
        case SDLK_F6: said = input_.key("sms"); break;
        case SDLK_F7: said = input_.key("smslogin"); break;
        case SDLK_F8: said = input_.key("demo"); break;
        case SDLK_F9: said = input_.key("sides"); break;
        case SDLK_F10: said = input_.key("sign"); break;
        case SDLK_F11: said = input_.key("payment"); break;
        case SDLK_F12: said = input_.key("shopmap"); break;
        case SDLK_INSERT: said = input_.key("navapps"); break;
        default: break;
    }
    if (said) say(*said);
}

// Only the left button acts as a finger. A button-up with no matching down in the window is
// ignored. Motion always updates pointer_, so the wheel scrolls at the cursor even with no button
// held.
void SdlWindow::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) break;
            fingerDown_ = true;
            pointer_ = toPoints(e.button.x, e.button.y);
            input_.fingerDown(pointer_);
            break;
        case SDL_MOUSEMOTION:
            pointer_ = toPoints(e.motion.x, e.motion.y);
            if (fingerDown_) input_.fingerMove(pointer_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !fingerDown_) break;
            fingerDown_ = false;
            pointer_ = toPoints(e.button.x, e.button.y);
            input_.fingerUp(pointer_);
            break;
        case SDL_MOUSEWHEEL: {
            // With flipped ("natural") scrolling, SDL reports the direction flag, and negating
            // restores the physical direction.
            int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            input_.wheel(pointer_, -notches * kWheelStep);
            break;
        }
        case SDL_TEXTINPUT: input_.type(e.text.text); break;
        case SDL_KEYDOWN: handleKey(e.key.keysym.sym); break;
        default: break;
    }
}

// `busy` is judged before the wait: activity within the last second, or a running animation. The
// wait ends at the next frame or at the loop's next deadline, whichever is sooner, and ceil rounds
// up so the wait never ends before that time.
int SdlWindow::run() {
    const SdlLibrary& sdl = *lib_;
    auto& loop = platform::mainLoop();
    double nextFrame = 0;
    while (!quit_) {
        bool busy = loop.now() - lastActivity_ < 1.0 || platform::Animator::shared()->hasRunningAnimations();
        double wait = std::min(std::max(0.0, nextFrame - loop.now()), loop.secondsUntilNextDeadline(kIdleFrame));
        SDL_Event e;
        if (sdl.WaitEventTimeout(&e, static_cast<int>(std::ceil(wait * 1000)))) {
            // Wake events do not count as activity, so replies arriving from other threads do not
            // hold the window at 60 frames a second.
            if (e.type != wakeEvent_) lastActivity_ = loop.now();
            handle(e);
            while (!quit_ && sdl.PollEvent(&e)) handle(e);
        }
        // Runs due timers and posted work without blocking, after every wait whether or not an
        // event came.
        loop.runOnce(0);
        // nextFrame starts at 0, so the first pass draws at once.
        if (loop.now() >= nextFrame) {
            present();
            nextFrame = loop.now() + (busy ? kBusyFrame : kIdleFrame);
        }
    }
    return 0;
}
