/*
 * Turns a press on a palette rect into a colour read from the chart's pixels. The press goes from
 * screen to world to the rect's centre-based units, then to a texel, whose colour tints the
 * preview and is raised to listeners.
 */
#include "ui/ColorPicker.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"

namespace Kivvy {

Engine::Vector2Int ColorPicker::TexelAt(Engine::Vector2 local, Engine::Vector2 rectSize, Engine::Vector2Int chartSize) {
    const auto axis = [](float position, float size, int texels) {
        // Written as a negated comparison so that a NaN size is refused along with zero and
        // negative ones.
        if (!(size > 0) || texels <= 0) {
            return 0;
        }
        // Shifts the centre-based position to start at the edge, then scales it to texels: in a
        // rect 100 wide over 50 texels, position 0 gives 25 and position 50 gives 50, which the
        // clamp turns into 49.
        const float scaled = (position + size / 2) * (static_cast<float>(texels) / size);
        // A press on the far edge lands one past the last texel.
        return std::clamp(static_cast<int>(std::clamp(scaled, 0.0f, static_cast<float>(texels))), 0, texels - 1);
    };
    return {axis(local.x, rectSize.x, chartSize.x), axis(local.y, rectSize.y, chartSize.y)};
}

void ColorPicker::PickColor(const Engine::PointerEvent& event) {
    const Engine::Node* palette = colorPaletteRect.Get();
    if (palette == nullptr) {
        return;
    }
    const Engine::Scene* scene = palette->GetScene();
    // Without a scene there is no conversion, and the press position is taken as a world point.
    PickColorAt(scene != nullptr ? scene->ScreenToWorld(*palette, event.pressPosition) : event.pressPosition);
}

void ColorPicker::PickColorAt(Engine::Vector2 worldPoint) {
    const Engine::Node* palette = colorPaletteRect.Get();
    if (palette == nullptr || colorChart == nullptr || colorChart->texture == nullptr) {
        Engine::Log::Warning("[ColorPicker] No colour chart to pick from");
        return;
    }
    // Around the rect's centre, wherever its pivot is.
    const Engine::FloatRect rect = palette->LocalRect();
    const Engine::Vector2 local =
        palette->WorldToLocal(worldPoint) - Engine::Vector2{rect.x + rect.width / 2, rect.y + rect.height / 2};
    const Engine::Vector2Int texel =
        TexelAt(local, {rect.width, rect.height}, {colorChart->Width(), colorChart->Height()});
    // The sheet's rows run from the top.
    const Engine::IntRect& source = colorChart->source;
    // Texel y counts from the bottom, so the row is flipped inside the sprite's source: with
    // source y 10 and height 50, texel y 0 reads row 59.
    const Engine::Color color =
        Engine::Color::FromArgb(colorChart->texture->Pixel(source.x + texel.x, source.y + source.height - 1 - texel.y));
    if (Engine::Image* preview = previewColor.Get()) {
        preview->SetColor(color);
    }
    ColorPickerEvent.Raise(color);
}

} // namespace Kivvy
