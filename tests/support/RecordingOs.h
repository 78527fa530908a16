#pragma once

#include <string>
#include <vector>

#include "engine/os/Os.h"

namespace KivvyTest {

// Keeps what the game asked of the operating system, and opens nothing.
class RecordingOs final : public Engine::Os {
public:
    bool OpenUrl(std::string_view url) override {
        if (!IsOpenableUrl(url)) {
            return false;
        }
        openedUrls.emplace_back(url);
        return true;
    }
    std::string Clipboard() const override { return clipboard; }
    void SetClipboard(std::string_view text) override { clipboard = text; }
    void Quit() override { ++quitRequests; }

    std::vector<std::string> openedUrls;
    std::string clipboard;
    int quitRequests = 0;
};

} // namespace KivvyTest
