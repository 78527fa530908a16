#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Result.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace Engine {

class Renderer;
class SdlRenderer;

struct AppOptions {
    // The largest width or height of a window or off-screen surface.
    static constexpr int MAX_SIDE = 8192;

    bool headless = false;
    bool offline = false;             // the cloud backend is unreachable for the run
    std::int64_t frames = -1;         // end after this many frames; -1 runs until quit
    std::filesystem::path screenshot;  // PNG of the last frame, when set
    int width = 1280;
    int height = 720;
};

Result<AppOptions> ParseCommandLine(std::span<const char* const> arguments);

class Application;

// The game side of the frame loop.
class AppHost {
public:
    virtual ~AppHost() = default;
    virtual void Start(Application&) {}
    // Raw window events (input, resize) before the frame's update.
    virtual void HandleEvent(Application&, const SDL_Event&) {}
    virtual void Update(Application&) {}
    // Whether this frame shows anything new; when not, it is neither drawn nor presented (the screen keeps the
    // last frame), so an idle game costs almost nothing.
    virtual bool NeedsRedraw(Application&) { return true; }
    // Draws the frame over a cleared screen.
    virtual void Draw(Application&, Renderer&) {}
    // Minimise, restore, and the pause before a window close.
    virtual void Pause(Application&, bool paused) { (void)paused; }
    virtual void Stop(Application&) {}
};

// A window (or, headless, an off-screen surface) and the 60 fps frame loop.
class Application {
public:
    static constexpr double FRAME_SECONDS = 1.0 / 60.0;

    Application(AppOptions options, AppHost& host, WallClock& wallClock);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // From now on, an interrupt or a termination request closes the running game as the window's close
    // button does: pause (so the game saves), then quit. Installed before SDL starts, so it stands in for
    // SDL's own handlers too. For the game's process, not for tests.
    static void CloseOnTerminationSignals();

    [[nodiscard]] Result<void> Initialize();
    // Runs frames until quit or the frame limit; writes the screenshot if asked. Returns the exit code.
    int Run();
    // One frame of the given length: events, update, draw. Headless tests drive the loop with it.
    void StepFrame(double seconds);
    [[nodiscard]] Result<void> SaveScreenshot(const std::filesystem::path& file);
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    const AppOptions& Options() const { return options; }
    FrameClock& Frames() { return frameClock; }
    WallClock& Wall() { return wallClock; }
    SDL_Renderer* NativeRenderer() const { return renderer; }
    // Where the frame is drawn; replaced when a headless run is resized.
    Renderer& GetRenderer() const;
    SDL_Window* Window() const { return window; }
    bool Headless() const { return options.headless; }
    bool Offline() const { return options.offline; }
    int OutputWidth() const;
    int OutputHeight() const;
    // Resizes the off-screen surface of a headless run (tests of other screen sizes).
    void ResizeHeadless(int width, int height);

private:
    void PollEvents();

    AppOptions options;
    AppHost& host;
    WallClock& wallClock;
    FrameClock frameClock;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* target = nullptr;  // headless only
    std::unique_ptr<SdlRenderer> drawing;
    bool sdlStarted = false;
    bool started = false;
    bool paused = false;
    bool quitRequested = false;
    std::filesystem::path pendingScreenshot;
    Result<void> screenshotResult;
    bool screenshotTaken = false;
};

} // namespace Engine
