// The desktop as a person sees it (OrvaHostRunDesktop): the session's screen in an SDL2 window with the
// host's mouse and keyboard going into it, or the session running on its own for a while.
#include <orvahost.h>

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/surface.h"
#include "host_state.h"
#include "kernel/session.h"
#include "user/user_internal.h"

namespace orva::host {

namespace {

constexpr auto frame = std::chrono::milliseconds(16);

BYTE virtualKeyOf(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return BYTE('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return BYTE('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return BYTE(VK_F1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VK_RETURN;
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_TAB:
            return VK_TAB;
        case SDLK_SPACE:
            return VK_SPACE;
        case SDLK_BACKSPACE:
            return VK_BACK;
        case SDLK_DELETE:
            return VK_DELETE;
        case SDLK_INSERT:
            return VK_INSERT;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_END:
            return VK_END;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_DOWN:
            return VK_DOWN;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT:
            return VK_MENU;
        case SDLK_CAPSLOCK:
            return VK_CAPITAL;
        // Punctuation on the US layout.
        case SDLK_SEMICOLON:
            return 0xBA;
        case SDLK_EQUALS:
            return 0xBB;
        case SDLK_COMMA:
            return 0xBC;
        case SDLK_MINUS:
            return 0xBD;
        case SDLK_PERIOD:
            return 0xBE;
        case SDLK_SLASH:
            return 0xBF;
        case SDLK_BACKQUOTE:
            return 0xC0;
        case SDLK_LEFTBRACKET:
            return 0xDB;
        case SDLK_BACKSLASH:
            return 0xDC;
        case SDLK_RIGHTBRACKET:
            return 0xDD;
        case SDLK_QUOTE:
            return 0xDE;
        default:
            return 0;
    }
}

user::MouseButton buttonOf(Uint8 button) {
    if (button == SDL_BUTTON_RIGHT) return user::MouseButton::Right;
    if (button == SDL_BUTTON_MIDDLE) return user::MouseButton::Middle;
    return user::MouseButton::Left;
}

// SDL's resources in the order they must go.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    ~SdlWindow() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// Copies the screen into the texture as RGB when its pixels changed since `last`; true when they did.
bool uploadIfChanged(const gdi::Surface& screen, std::vector<uint8_t>& last, SDL_Texture* texture) {
    const size_t size = size_t(screen.width()) * size_t(screen.height());
    if (last.size() == size && std::memcmp(last.data(), screen.row(0), size) == 0) return false;
    last.assign(screen.row(0), screen.row(0) + size);
    std::vector<uint8_t> rgb(size * 3);
    for (int y = 0; y < screen.height(); ++y) {
        for (int x = 0; x < screen.width(); ++x) {
            const gdi::Rgb c = screen.rgbAt(x, y);
            uint8_t* p = &rgb[(size_t(y) * size_t(screen.width()) + size_t(x)) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    }
    SDL_UpdateTexture(texture, nullptr, rgb.data(), screen.width() * 3);
    return true;
}

int clampTo(int v, int limit) {
    return v < 0 ? 0 : (v >= limit ? limit - 1 : v);
}

// True while the desktop should go on: the session has not ended and the watched task (if any) runs.
bool keepRunning(HTASK task) {
    return !sessionEnded() && (task == 0 || IsTask(task));
}

bool displayPresent() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Shows the screen in a window until it is closed or the desktop should stop. False with the reason
// recorded when no window can be opened.
bool showDesktop(int scale, HTASK task) {
    const gdi::Surface* screen = gdi::screenSurface();
    if (!screen) return fail("the session has no screen");
    SdlWindow sdl;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(std::string("cannot open a window: ") + SDL_GetError());
    // When no display answers, SDL falls back to drivers that draw nowhere; nobody could see or close
    // such a window, so that counts as having no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        return fail(std::string("no display to show the desktop on (video driver ") +
                    (driver ? driver : "none") + ")");
    }
    const int width = screen->width(), height = screen->height();
    sdl.window = SDL_CreateWindow("Orva", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                                  height * scale, 0);
    if (sdl.window) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
    if (sdl.renderer)
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                        width, height);
    if (!sdl.texture) return fail(std::string("cannot open a window: ") + SDL_GetError());
    SDL_ShowCursor(SDL_ENABLE);
    std::vector<uint8_t> last;
    bool open = true;
    while (open && keepRunning(task)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            switch (event.type) {
                case SDL_WINDOWEVENT:
                    // Uncovered or restored: the window's pixels may be gone, so draw it again.
                    last.clear();
                    break;
                case SDL_QUIT:
                    open = false;
                    break;
                case SDL_MOUSEMOTION:
                    user::injectMouseMove(clampTo(event.motion.x / scale, width),
                                          clampTo(event.motion.y / scale, height));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    user::injectMouseButton(buttonOf(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                                            clampTo(event.button.x / scale, width),
                                            clampTo(event.button.y / scale, height));
                    break;
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (BYTE vk = virtualKeyOf(event.key.keysym.sym))
                        user::injectKey(vk, event.type == SDL_KEYDOWN);
                    break;
                default:
                    break;
            }
        }
        runUntilIdle();
        if (uploadIfChanged(*screen, last, sdl.texture)) {
            SDL_RenderClear(sdl.renderer);
            SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
            SDL_RenderPresent(sdl.renderer);
        }
        std::this_thread::sleep_for(frame);
    }
    return true;
}

// Lets the session run in real time for `seconds`, with a progress bar when stderr is a terminal.
void runHeadless(DWORD seconds, HTASK task) {
    const bool bar = isatty(STDERR_FILENO) && seconds > 0;
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    int shown = -1;
    runUntilIdle();
    while (keepRunning(task) && std::chrono::steady_clock::now() < end) {
        runUntilIdle();
        if (bar) {
            const double done =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            const int filled = std::min(40, int(done / seconds * 40));
            if (filled != shown) {
                std::fprintf(stderr, "\r[%-40.*s] %us", filled,
                             "========================================", unsigned(seconds));
                shown = filled;
            }
        }
        std::this_thread::sleep_for(frame);
    }
    runUntilIdle();
    if (bar) std::fputs("\n", stderr);
}

}  // namespace

}  // namespace orva::host

WINAPI_EXPORT int WINAPI OrvaHostRunDesktop(DWORD seconds, HTASK task) {
    using namespace orva::host;
    if (!requireSession()) return 0;
    const DesktopOptions options = desktopOptions();
    if (!options.headless) {
        if (!displayPresent())
            fail("no display ($DISPLAY and $WAYLAND_DISPLAY are unset)");
        else if (showDesktop(options.scale, task))
            return ORVAHOST_RAN_WINDOW;
    }
    runHeadless(seconds, task);
    return ORVAHOST_RAN_HEADLESS;
}
