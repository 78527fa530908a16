#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// What the game asks of the operating system.
class Os {
public:
    virtual ~Os() = default;
    // Opens a web address in the browser. Only http, https and market addresses are opened; anything else is
    // refused with a log line. False when it was not opened.
    virtual bool OpenUrl(std::string_view url) = 0;
    virtual std::string Clipboard() const = 0;
    virtual void SetClipboard(std::string_view text) = 0;
    // Asks the game to end, as closing its window does.
    virtual void Quit() = 0;

    // Whether an address is one the game may hand to the browser.
    static bool IsOpenableUrl(std::string_view url);
};

// The desktop and phone implementation on SDL. Without a window (headless) the clipboard is kept in the
// process, and quitting calls the given handler.
class SdlOs final : public Os {
public:
    explicit SdlOs(std::function<void()> onQuit = {}) : onQuit(std::move(onQuit)) {}

    bool OpenUrl(std::string_view url) override;
    std::string Clipboard() const override;
    void SetClipboard(std::string_view text) override;
    void Quit() override;

private:
    std::function<void()> onQuit;
    std::string localClipboard;
};

} // namespace Engine
