/*
 * Runs one SDL window for a Runtime. The constructor creates it with an SDL renderer, fits the
 * Stage's metrics to the real output size and lends that renderer to the engine's Renderer; the
 * destructor takes it back before destroying it. On each pumpEvents call SDL's queue is drained
 * through handle, which turns events into ScriptedInput records pushed to the InputFeed. Focus
 * changes only set hidden_ during the drain and are compared with suspended_ afterwards. The
 * Runtime is held by reference and used in the destructor, so it must outlive the window.
 */
#include "engine/window/Window.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/core/Error.hpp"
#include "engine/display/Stage.hpp"
#include "engine/input/InputFeed.hpp"
#include "engine/native/TextBox.hpp"
#include "engine/render/Renderer.hpp"

namespace nk {

namespace {
// Mouse touches use id 0; fingers their own id plus one.
constexpr TouchId kMouseTouch = 0;

// Other keys keep SDL's own name in lower case, so SDLK_LEFT gives "left"; a key SDL has no name
// for gives an empty string.
std::string keyName(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE) return "back";
    std::string name = SDL_GetKeyName(key);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // non-ASCII bytes would be where char is signed.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}
}  // namespace

bool Window::displayAvailable() {
    // A desktop display: SDL would otherwise fall back to its offscreen driver.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    if (!(x11 && *x11) && !(wayland && *wayland)) return false;
    // Video is started here only for the probe and stopped again below, so a video subsystem
    // already in use stays up.
    bool wasInit = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasInit && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Judged before the subsystem is stopped, because SDL has no current driver to name after
    // that.
    bool real = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    if (!wasInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

Window::Window(Runtime& runtime) : runtime_(runtime) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw Error(std::string("cannot open a window: ") + SDL_GetError());
    }
    const auto& m = runtime.service<Stage>().metrics();
    window_ = SDL_CreateWindow("Plumes of Dorvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m.pixelWidth,
                               m.pixelHeight, SDL_WINDOW_SHOWN);
    if (!window_) throw Error(std::string("cannot open a window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Software drawing is the fallback when no accelerated renderer with vsync can be made.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw Error(std::string("cannot draw into the window: ") + SDL_GetError());
    // Drawing works in the window's pixels; mouse positions arrive in window points.
    int ow = m.pixelWidth, oh = m.pixelHeight;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // The content size stays and only the output size is replaced, so the metrics match what the
    // renderer really covers if it differs from the profile's size.
    auto metrics = DisplayMetrics::letterbox(m.contentWidth, m.contentHeight, ow, oh);
    runtime.service<Stage>().setMetrics(metrics);
    runtime.service<Renderer>().useWindowRenderer(renderer_);
    SDL_StopTextInput();  // on from the start on desktops; a text box turns it on
}

Window::~Window() {
    // The engine's Renderer must let go of the SDL renderer before it is destroyed; findService
    // allows for a runtime that has no Renderer.
    if (auto* r = runtime_.findService<Renderer>()) r->useWindowRenderer(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

std::uint32_t Window::windowId() const { return SDL_GetWindowID(window_); }

// Compares the boxes' focus with textInput_ and calls SDL only on a change; without a
// NativeTextBoxes service there is no focus.
bool Window::keyboardShown() {
    auto* boxes = runtime_.findService<NativeTextBoxes>();
    bool shown = boxes && boxes->keyboardFocus();
    // SDL's text input runs only while a text box has the keyboard.
    if (shown != textInput_) {
        if (shown) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
        textInput_ = shown;
    }
    return shown;
}

// Handles just the editing keys. Printable characters arrive as SDL_TEXTINPUT, so typing them here
// too would double them.
void Window::typeKey(const SDL_Event& e) {
    SDL_Keycode key = e.key.keysym.sym;
    if (e.type != SDL_KEYDOWN) return;
    if (key == SDLK_BACKSPACE) {
        typeText("\b");
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        typeText("\n");
    }
}

void Window::typeText(const std::string& text) {
    ScriptedInput in;
    in.kind = ScriptedInput::Kind::Type;
    in.text = text;
    runtime_.service<InputFeed>().push(std::move(in));
}

bool Window::pumpEvents() {
    // Brings SDL's text input in line with the focus before polling, so a box that took the
    // keyboard since the last call can receive text.
    keyboardShown();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    // Focus lost and found again among one turn's events (a window being
    // mapped, a quick switch) is no suspension.
    if (hidden_ != suspended_) {
        // After a minimise hidden_ is true and suspended_ false, so one suspend is posted; a
        // further focus loss leaves both true and posts nothing.
        post(hidden_ ? SystemEventType::ApplicationSuspend : SystemEventType::ApplicationResume);
        suspended_ = hidden_;
    }
    return !closed_;
}

void Window::post(SystemEventType type) {
    ScriptedInput in;
    in.kind = ScriptedInput::Kind::System;
    in.system = type;
    runtime_.service<InputFeed>().push(std::move(in));
}

void Window::handle(const SDL_Event& e) {
    auto& feed = runtime_.service<InputFeed>();
    const auto& m = runtime_.service<Stage>().metrics();
    // Starting at 1 keeps the divisions in toContent valid should SDL leave the sizes unset.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Scales window points to the visible content area, then shifts by its origin. With a window
    // 640 wide, visibleWidth 320 and originX -10, wx 320 gives 320 * 320 / 640 - 10 = 150.
    auto toContent = [&](double wx, double wy) {
        return Point{wx * m.visibleWidth / ww + m.originX, wy * m.visibleHeight / wh + m.originY};
    };
    auto touch = [&](TouchPhase phase, Point p, TouchId id) {
        ScriptedInput in;
        in.phase = phase;
        in.x = p.x;
        in.y = p.y;
        in.id = id;
        feed.push(std::move(in));
    };
    switch (e.type) {
        case SDL_QUIT:
            // A second quit event posts no second exit.
            if (!closed_) post(SystemEventType::ApplicationExit);
            closed_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_HIDDEN:
                    hidden_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_SHOWN:
                    hidden_ = false;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // Redraws at once, as the window's contents may have been lost, rather than
                    // waiting for the next frame.
                    runtime_.service<Renderer>().draw();
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a mouse with SDL_TOUCH_MOUSEID; the finger cases
            // below handle it, so taking both would count one touch twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            touch(TouchPhase::Began, toContent(e.button.x, e.button.y), kMouseTouch);
            break;
        case SDL_MOUSEMOTION:
            // Movement without the left button held is hovering and makes no touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(TouchPhase::Moved, toContent(e.motion.x, e.motion.y), kMouseTouch);
            break;
        case SDL_MOUSEBUTTONUP:
            // A release with no press seen here is dropped, so a mouse touch ends only after it
            // began.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touch(TouchPhase::Ended, toContent(e.button.x, e.button.y), kMouseTouch);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            // SDL gives finger positions as fractions of the window, so 0.5 across 640 points
            // becomes 320 before toContent.
            touch(phase, toContent(e.tfinger.x * ww, e.tfinger.y * wh), static_cast<TouchId>(e.tfinger.fingerId) + 1);
            break;
        }
        case SDL_TEXTINPUT:
            if (keyboardShown()) typeText(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // While a text box has the keyboard, keys type (Escape stays the back key).
            if (e.key.keysym.sym != SDLK_ESCAPE && keyboardShown()) {
                if (e.type == SDL_KEYDOWN) typedKeys_.insert(e.key.keysym.sym);
                typeKey(e);
                break;
            }
            // A key that typed is no key when it comes up after the keyboard went.
            if (e.type == SDL_KEYUP && typedKeys_.erase(e.key.keysym.sym) > 0) break;
            // Auto-repeat is dropped, so a held key gives one "down". The typing branch above
            // comes before this check, so a held Backspace keeps deleting.
            if (e.key.repeat) break;
            ScriptedInput in;
            in.kind = ScriptedInput::Kind::Key;
            in.text = e.type == SDL_KEYDOWN ? "down" : "up";
            in.keyName = keyName(e.key.keysym.sym);
            feed.push(std::move(in));
            break;
        }
        default: break;
    }
}

}  // namespace nk
