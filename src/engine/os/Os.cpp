/*
 * Passes web addresses, clipboard text and quit requests to SDL. OpenUrl hands SDL an address only
 * after IsOpenableUrl accepts it. Clipboard, SetClipboard and Quit each ask at call time whether
 * SDL video is running, and otherwise use the process's own string or the quit handler.
 */
#include "engine/os/Os.h"

#include <SDL.h>

#include <array>

#include "engine/core/Log.h"

namespace Engine {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char a = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (a != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool HasWindowSystem() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

bool Os::IsOpenableUrl(std::string_view url) {
    static constexpr std::array<std::string_view, 3> SCHEMES{"https://", "http://", "market://"};
    for (const std::string_view scheme : SCHEMES) {
        if (StartsWithIgnoringCase(url, scheme) && url.size() > scheme.size()) {
            // No spaces or control characters: an address, not a command line.
            for (const char c : url) {
                // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be
                // negative there and count as control characters.
                if (static_cast<unsigned char>(c) <= ' ') {
                    return false;
                }
            }
            return true;
        }
    }
    return false;
}

bool SdlOs::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("[SdlOs] Refused to open an address that is not a web link");
        return false;
    }
    if (SDL_OpenURL(std::string(url).c_str()) != 0) {
        Log::Warning(std::string("[SdlOs] Cannot open the browser: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string SdlOs::Clipboard() const {
    if (!HasWindowSystem()) {
        return localClipboard;
    }
    char* text = SDL_GetClipboardText();
    std::string copy = text != nullptr ? text : "";
    // SDL allocated the text, so SDL must free it, after the copy is made.
    SDL_free(text);
    return copy;
}

void SdlOs::SetClipboard(std::string_view text) {
    if (!HasWindowSystem()) {
        localClipboard = text;
        return;
    }
    if (SDL_SetClipboardText(std::string(text).c_str()) != 0) {
        Log::Warning(std::string("[SdlOs] Cannot write the clipboard: ") + SDL_GetError());
    }
}

void SdlOs::Quit() {
    if (HasWindowSystem()) {
        // The frame loop takes it as a window close: pause (and save), then quit.
        SDL_Event event{};
        event.type = SDL_QUIT;
        // Only 1 means the event was queued; a filtered or failed push falls through to the
        // handler.
        if (SDL_PushEvent(&event) == 1) {
            return;
        }
    }
    if (onQuit) {
        onQuit();
    }
}

} // namespace Engine
