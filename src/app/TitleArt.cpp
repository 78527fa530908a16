/*
 * Builds the title picture as children of the parent: sky, bands for land and road, lane marks,
 * clouds, a truck and a panel with the game's name. Colours and sprites are looked up by name in
 * the scene's assets; without assets the looked-up colours turn white, and the clouds and truck
 * are left out. Ground, road, lane and truck sit at fixed heights above the bottom edge, so their
 * numbers must change together.
 */
#include "app/TitleArt.h"

#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace Kivvy {
namespace {

// White covers both missing assets and a name the palette lacks, so callers need no check.
Engine::Color PaletteColor(const Engine::Assets* assets, std::string_view name) {
    const auto color = assets != nullptr ? assets->Colors().Find(name) : std::nullopt;
    return color.value_or(Engine::Color::White());
}

// A band across the bottom of the parent.
Engine::Image& Band(Engine::Node& parent, std::string name, float bottom, float height, Engine::Color color) {
    auto& band = parent.AddChild<Engine::Image>(std::move(name));
    // The anchors span the parent's width and the pivot is on the lower edge, so bottom is that
    // edge's height and a zero width delta keeps the full width.
    band.Rect().anchorMin = {0, 0};
    band.Rect().anchorMax = {1, 0};
    band.Rect().pivot = {0.5f, 0};
    band.Rect().anchoredPosition = {0, bottom};
    band.Rect().sizeDelta = {0, height};
    band.SetColor(color);
    band.SetRaycastTarget(false);
    return band;
}

} // namespace

void BuildTitleArt(Engine::Node& parent) {
    const Engine::Assets* assets = parent.GetScene() != nullptr ? parent.GetScene()->GetAssets() : nullptr;
    auto& sky = parent.AddChild<Engine::Image>("Sky");
    sky.Rect().Stretch();
    sky.SetColor(PaletteColor(assets, "sky"));
    Band(parent, "Horizon", 40, 6, PaletteColor(assets, "sky_light"));
    Band(parent, "Ground", 0, 40, PaletteColor(assets, "sand"));
    // Covers 12 to 28, inside the ground's 0 to 40; the edge line at 27 lies on its top unit.
    Band(parent, "Road", 12, 16, PaletteColor(assets, "asphalt"));
    Band(parent, "RoadEdge", 27, 1, PaletteColor(assets, "asphalt_dark"));

    // Lane marks every 24 art pixels across the widest screen.
    auto& lane = parent.AddChild<Engine::Node>("Lane");
    lane.Rect().anchorMin = {0, 0};
    lane.Rect().anchorMax = {1, 0};
    lane.Rect().pivot = {0, 0};
    // The strip covers 19 to 21, so its middle is the road's: 12 + 16 / 2 = 20.
    lane.Rect().anchoredPosition = {0, 19};
    lane.Rect().sizeDelta = {0, 2};
    for (int i = 0; i < 24; ++i) {
        auto& mark = lane.AddChild<Engine::Image>("Mark");
        // A 12-wide mark every 24 leaves gaps of 12; offsets run from 4 to 4 + 23 * 24 = 556.
        mark.Rect().Place({0, 0}, {static_cast<float>(4 + i * 24), 0}, {12, 2});
        mark.SetColor(PaletteColor(assets, "sunflower"));
    }

    if (assets != nullptr) {
        const Engine::Sprite& cloudSprite = assets->GetSprite("boot/cloud");
        for (const Engine::Vector2 at : {Engine::Vector2{0.2f, 0.8f}, Engine::Vector2{0.75f, 0.68f}}) {
            auto& cloud = parent.AddChild<Engine::Image>("Cloud", &cloudSprite);
            cloud.Rect().anchorMin = cloud.Rect().anchorMax = at;
            cloud.SetNativeSize();
            cloud.SetRaycastTarget(false);
        }
        auto& truck = parent.AddChild<Engine::Image>("Truck", &assets->GetSprite("boot/truck"));
        truck.Rect().anchorMin = truck.Rect().anchorMax = {0.3f, 0};
        truck.Rect().pivot = {0.5f, 0};
        truck.Rect().anchoredPosition = {0, 14};
        truck.SetNativeSize();
    }

    auto& panel = parent.AddChild<Engine::Image>("Panel");
    if (assets != nullptr) {
        panel.SetSprite(&assets->GetSprite("ui/panel"));
    }
    panel.SetType(Engine::ImageType::Sliced);
    panel.Rect().Place({0.5f, 0.5f}, {0, 16}, {72, 24});

    auto& title = panel.AddChild<Engine::Text>("Title", "KIVVY");
    title.Rect().Stretch();
    title.SetAlignment(Engine::HorizontalAlignment::Center, Engine::VerticalAlignment::Middle);
    title.SetColor(PaletteColor(assets, "ink"));
}

} // namespace Kivvy
