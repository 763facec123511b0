#pragma once
// The SDL window of a player's run: it shows the renderer's frames and turns
// the window's input into touches (mouse and fingers), keys (Escape and
// Backspace are the back key; held arrows also tilt the accelerometer) and
// system events (suspend when minimised or unfocused, resume when back, exit
// on close), handed to the run's input feed (delivered with the next frame,
// and recorded when the run records). While a native text box has the
// keyboard, SDL's text input types into it (Backspace deletes, Return types a
// line break; Escape stays the back key).
#include <set>
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/core/SystemEvents.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace nk {

class Window {
public:
    // Whether a window can be opened here (a display answers).
    static bool displayAvailable();

    // Opens the window at the device profile's screen size and draws into it.
    explicit Window(Runtime& runtime);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles what the window reported; false once it was closed.
    bool pumpEvents();
    bool closed() const { return closed_; }
    std::uint32_t windowId() const;

private:
    void handle(const SDL_Event& e);
    void post(SystemEventType type);
    // Whether a text box has the keyboard; starts or stops SDL's text input to match.
    bool keyboardShown();
    void typeKey(const SDL_Event& e);
    void typeText(const std::string& text);

    Runtime& runtime_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool closed_ = false;
    bool suspended_ = false;  // what the run was last told
    bool hidden_ = false;     // what the window's events say now
    bool mouseDown_ = false;
    bool textInput_ = false;
    std::set<int> typedKeys_;  // keys down while a text box had the keyboard
};

}  // namespace nk
