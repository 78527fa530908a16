/*
 * Turns the command line into options, sets up SDL for a window or an off-screen surface, and
 * drives the game through its host frame by frame. Initialize must succeed before anything is
 * drawn: it creates the renderer and then calls the host's Start. Run repeats StepFrame, which
 * passes on events, advances the clock, updates the host and, when needed, draws and presents. A
 * window close, a termination signal and RequestQuit all end in one flag that stops Run's loop.
 * The destructor stops the host before it releases the SDL objects.
 */
#include "engine/app/Application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <csignal>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/render/SdlRenderer.h"

namespace Engine {
namespace {

// The whole text as a number, nothing before or after it.
template <class I> bool ParseWhole(std::string_view text, I& number) {
    // For "12a" parsing stops at the a, so the end check rejects it. Empty text and numbers too
    // large for the type come back as errors.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

// An interrupt or a termination request, taken as a window close (a headless run has no window to close).
volatile std::sig_atomic_t closeRequested = 0;

void OnCloseSignal(int) {
    // A signal can interrupt almost any code, so the handler sets this flag and nothing more; Run
    // reads it before its next frame and does the pausing there.
    closeRequested = 1;
}

} // namespace

Result<AppOptions> ParseCommandLine(std::span<const char* const> arguments) {
    AppOptions options;
    // Argument 0 is the program's name. Options may come in any order, a repeated one overrides
    // the earlier, and the first bad one ends the parsing.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if ((argument == "--frames" || argument == "--screenshot" || argument == "--size") && !hasValue) {
            return Error{std::string(argument) + " needs a value"};
        }
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--offline") {
            options.offline = true;
        } else if (argument == "--frames" && hasValue) {
            const std::string_view value = arguments[++i];
            std::int64_t frames = 0;
            if (!ParseWhole(value, frames) || frames < 1) {
                return Error{"--frames needs a positive whole number, not '" + std::string(value) + "'"};
            }
            options.frames = frames;
        } else if (argument == "--screenshot" && hasValue) {
            options.screenshot = arguments[++i];
        } else if (argument == "--size" && hasValue) {
            const std::string_view value = arguments[++i];
            const std::size_t x = value.find('x');
            int width = 0, height = 0;
            // For 640x480 the x is at 3, which gives 640 and 480. The height is all the text after
            // the first x, so 640x480x2 fails on "480x2" and 640x fails on an empty height.
            if (x == std::string_view::npos || !ParseWhole(value.substr(0, x), width) ||
                !ParseWhole(value.substr(x + 1), height) || width < 1 || height < 1) {
                return Error{"--size needs WIDTHxHEIGHT, not '" + std::string(value) + "'"};
            }
            // Larger surfaces cannot be allocated (and their byte counts overflow SDL's int sizes).
            if (width > AppOptions::MAX_SIDE || height > AppOptions::MAX_SIDE) {
                return Error{"--size " + std::string(value) + " is larger than the game can draw (at most " +
                             std::to_string(AppOptions::MAX_SIDE) + "x" + std::to_string(AppOptions::MAX_SIDE) + ")"};
            }
            options.width = width;
            options.height = height;
        } else {
            return Error{"unknown argument '" + std::string(argument) + "'"};
        }
    }
    return options;
}

Application::Application(AppOptions options, AppHost& host, WallClock& wallClock)
    : options(std::move(options)), host(host), wallClock(wallClock) {}

// The host stops first, while the renderer and window still exist. After that each object goes
// before the one it depends on: the drawing wrapper refers to the renderer, the renderer draws
// into the surface or window, and SDL itself ends last. The null checks and flags let this run
// after an Initialize that failed halfway.
Application::~Application() {
    if (started) {
        host.Stop(*this);
    }
    drawing.reset();
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (target != nullptr) {
        SDL_FreeSurface(target);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    if (sdlStarted) {
        SDL_Quit();
    }
}

// An error return undoes nothing here: whatever was already created stays in the members, and the
// destructor releases it.
Result<void> Application::Initialize() {
    // Pixel art: every scaled copy is nearest-neighbour.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    if (options.headless) {
        // No video subsystem at all: a software renderer drawing into a surface of ours.
        target = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (target == nullptr) {
            return Error{std::string("cannot create the off-screen surface: ") + SDL_GetError()};
        }
        renderer = SDL_CreateSoftwareRenderer(target);
        if (renderer == nullptr) {
            return Error{std::string("cannot create the software renderer: ") + SDL_GetError()};
        }
    } else {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            return Error{std::string("cannot start SDL: ") + SDL_GetError()};
        }
        // Stays false in a headless run, which never calls SDL_Init, so the destructor then leaves
        // out SDL_Quit.
        sdlStarted = true;
        window = SDL_CreateWindow("Kivvy", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window == nullptr) {
            return Error{std::string("cannot open the window: ") + SDL_GetError()};
        }
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer == nullptr) {
            Log::Info("[Application] No accelerated renderer; drawing in software");
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (renderer == nullptr) {
            return Error{std::string("cannot create a renderer: ") + SDL_GetError()};
        }
    }
    drawing = std::make_unique<SdlRenderer>(*renderer);
    // Set just before Start, so the destructor calls Stop only for a host that Start was called
    // on, not after one of the errors above.
    started = true;
    host.Start(*this);
    return {};
}

// Needs a successful Initialize, which creates the object. ResizeHeadless destroys it and makes
// another, so do not keep the reference across a resize.
Renderer& Application::GetRenderer() const {
    return *drawing;
}

// Asks the renderer for its size in pixels, which on a high-DPI display can exceed the window size
// in the options. The options' size serves until there is a renderer.
int Application::OutputWidth() const {
    int width = options.width, height = options.height;
    if (renderer != nullptr) {
        SDL_GetRendererOutputSize(renderer, &width, &height);
    }
    return width;
}

int Application::OutputHeight() const {
    int width = options.width, height = options.height;
    if (renderer != nullptr) {
        SDL_GetRendererOutputSize(renderer, &width, &height);
    }
    return height;
}

void Application::ResizeHeadless(int width, int height) {
    if (!options.headless || width < 1 || height < 1 || width > AppOptions::MAX_SIDE || height > AppOptions::MAX_SIDE) {
        return;
    }
    // The new surface and renderer are both made before the old ones are touched, so a failed
    // resize leaves the run drawing at its old size.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (software == nullptr) {
        Log::Warning(std::string("[Application] Cannot resize the off-screen surface: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return;
    }
    // The same order as in the destructor: the wrapper refers to the renderer, and the renderer to
    // the surface.
    drawing.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    target = surface;
    renderer = software;
    drawing = std::make_unique<SdlRenderer>(*renderer);
    options.width = width;
    options.height = height;
}

void Application::CloseOnTerminationSignals() {
    std::signal(SIGINT, OnCloseSignal);
    std::signal(SIGTERM, OnCloseSignal);
}

void Application::PollEvents() {
    if (options.headless) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            // Closing the window pauses first, so the game can save, then quits.
            if (!paused) {
                host.Pause(*this, true);
                paused = true;
            }
            quitRequested = true;
            // The host does not get the quit event itself; it learns of the close through Pause.
            // StepFrame does not look at quitRequested, so the frame in progress still updates and
            // may draw.
            continue;
        }
        if (event.type == SDL_WINDOWEVENT) {
            // The paused flag holds what the host was last told, so a second minimise or restore
            // event does not repeat the call.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !paused) {
                paused = true;
                host.Pause(*this, true);
            } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED ||
                        event.window.event == SDL_WINDOWEVENT_MAXIMIZED) &&
                       paused) {
                paused = false;
                host.Pause(*this, false);
            }
        }
        host.HandleEvent(*this, event);
    }
}

void Application::StepFrame(double seconds) {
    // Events come before the update so that input takes effect in the same frame.
    PollEvents();
    frameClock.Advance(seconds);
    host.Update(*this);
    // A pending screenshot forces a draw even when the host has nothing new to show, because the
    // picture is read from what this frame draws.
    if (!host.NeedsRedraw(*this) && pendingScreenshot.empty()) {
        return;
    }
    drawing->Clear(Color::Black());
    host.Draw(*this, *drawing);
    if (!pendingScreenshot.empty()) {
        // Read before presenting: a window's back buffer is undefined after the swap.
        screenshotResult = SaveScreenshot(pendingScreenshot);
        pendingScreenshot.clear();
        screenshotTaken = true;
    }
    SDL_RenderPresent(renderer);
}

Result<void> Application::SaveScreenshot(const std::filesystem::path& file) {
    const int width = OutputWidth();
    const int height = OutputHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (shot == nullptr) {
        return Error{std::string("cannot allocate the screenshot: ") + SDL_GetError()};
    }
    // Starts as a success. A failure below is stored rather than returned at once, so the surface
    // is freed on every path.
    Result<void> result;
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) != 0) {
        result = Error{std::string("cannot read the frame: ") + SDL_GetError()};
    } else if (IMG_SavePNG(shot, file.string().c_str()) != 0) {
        result = Error{std::string("cannot write ") + file.string() + ": " + IMG_GetError()};
    }
    SDL_FreeSurface(shot);
    return result;
}

int Application::Run() {
    double last = MonotonicSeconds();
    std::int64_t frame = 0;
    // The loop schedules the screenshot at the end of the frame before the last. A run of one
    // frame has no such frame, so it is scheduled here.
    if (!options.screenshot.empty() && options.frames == 1) {
        pendingScreenshot = options.screenshot;
    }
    // A headless run with a frame count steps as fast as it can (tests, screenshots); any other run keeps the
    // 60 fps pace, so a headless game left running costs no more than one in a window.
    const bool paced = !options.headless || options.frames < 0;
    while (!quitRequested && (options.frames < 0 || frame < options.frames)) {
        if (closeRequested != 0) {
            // As a window close: pause first, so the game saves, then quit.
            if (!paused) {
                paused = true;
                host.Pause(*this, true);
            }
            quitRequested = true;
            break;
        }
        if (!paced) {
            StepFrame(FRAME_SECONDS);
        } else {
            const double now = MonotonicSeconds();
            // A long stall (a debugger, a dragged window) counts as one slow frame, not a burst.
            double elapsed = now - last;
            if (elapsed > 0.25) {
                elapsed = 0.25;
            }
            last = now;
            StepFrame(elapsed);
            const double spent = MonotonicSeconds() - now;
            if (spent < FRAME_SECONDS) {
                // The wait is cut to whole milliseconds: with 4 ms spent, about 12.67 ms remain
                // and the delay is 12. Waking a little early does not upset the game's time, since
                // the next frame measures its real length.
                SDL_Delay(static_cast<Uint32>((FRAME_SECONDS - spent) * 1000.0));
            }
        }
        ++frame;
        // With frames at 3 this holds after the second step, when frame is 2, so the third step
        // takes the picture.
        if (!options.screenshot.empty() && options.frames >= 0 && frame + 1 == options.frames) {
            pendingScreenshot = options.screenshot;
        }
    }
    if (!options.screenshot.empty()) {
        // No frame has taken the picture if the run had no frame count or quit before its last
        // frame.
        if (!screenshotTaken) {
            screenshotResult = SaveScreenshot(options.screenshot);
        }
        if (!screenshotResult) {
            Log::Error("[Application] " + screenshotResult.Error().message);
            return 1;
        }
    }
    return 0;
}

} // namespace Engine
