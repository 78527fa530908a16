#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/PointerEvent.h"
#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Image;
struct Sprite;
} // namespace Engine

namespace Kivvy {

// Picks a colour from a chart shown on a rect: the chart's texel under the press becomes the preview's colour
// and is raised. Presses on the chart reach it through the chart's image, which lies under it.
class ColorPicker : public Engine::Node, public Engine::IPointerDownHandler {
public:
    explicit ColorPicker(std::string name = "ColorPicker") : Node(std::move(name)) {}

    void PickColor(const Engine::PointerEvent& event);
    // The same for a press at a world point.
    void PickColorAt(Engine::Vector2 worldPoint);
    // The chart's texel (x from the left, y from the bottom) under a point in the palette rect's own units,
    // truncated toward zero and kept inside the chart, so its right and top edges give the last texel.
    static Engine::Vector2Int TexelAt(Engine::Vector2 local, Engine::Vector2 rectSize, Engine::Vector2Int chartSize);

    void OnPointerDown(Engine::PointerEvent& event) override { PickColor(event); }

    Engine::Event<Engine::Color> ColorPickerEvent;
    const Engine::Sprite* colorChart = nullptr; // the assets outlive the scene
    Engine::Weak<Engine::Image> previewColor;
    Engine::Weak<Engine::Node> colorPaletteRect;
};

} // namespace Kivvy
