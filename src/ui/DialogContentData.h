#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/render/TextLayout.h"

namespace Kivvy {

// The text block of a dialog with its alignment. A plain string reads left and top aligned.
struct TextContentData {
    TextContentData(std::string text) : text(std::move(text)) {}
    TextContentData(const char* text) : text(text) {}
    TextContentData(std::string text, Engine::HorizontalAlignment horizontal, Engine::VerticalAlignment vertical)
        : text(std::move(text)), horizontalAlingment(horizontal), verticalAlignment(vertical) {}

    std::string text;
    Engine::HorizontalAlignment horizontalAlingment = Engine::HorizontalAlignment::Left;
    Engine::VerticalAlignment verticalAlignment = Engine::VerticalAlignment::Top;
};

// One labelled switch of a toggle dialog; the action gets every new value.
struct ToggleData {
    bool startingValue = false;
    std::string label;
    std::function<void(bool)> action;
};

} // namespace Kivvy
