#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "world/CityEdge.h"
#include "world/Selectable.h"

namespace Kivvy {

class CityData;

struct GeoPoint {
    float latitude = 0.0f;  // degrees
    float longitude = 0.0f; // degrees
};

// One city on the map. The order of the dots is the order of the game's city list. The dot keeps its look
// here; the map view draws it.
struct MapDot : Selectable {
    enum class Icon { Normal, Selected };

    MapDot() = default;
    explicit MapDot(CityData* city) : city(city) {}

    bool Unlocked() const override;
    void OnLock() override;
    void OnSelect() override;
    void OnDeselect() override;

    // The drawn colours: the current colour times the pressed and highlight multipliers.
    Engine::Color IconColor() const { return iconCurrentColor * pressedMultiplier * highlightMultiplier; }
    Engine::Color LabelColor() const { return labelCurrentColor * pressedMultiplier * highlightMultiplier; }
    void SetHighlightColor(Engine::Color value) {
        highlightMultiplier = value;
        ++lookVersion;
    }
    void SetPressedMultiplier(Engine::Color value) {
        pressedMultiplier = value;
        ++lookVersion;
    }
    int TruckCount() const { return truckCount; }
    // Zero or less hides the badge.
    void SetTruckCount(int value) {
        truckCount = value;
        ++lookVersion;
    }
    // The dot's place on the map, in world units.
    Engine::Vector2 Position() const;

    CityData* city = nullptr;
    // Authored looks.
    Engine::Color lockedColor;
    Engine::Color selectedColor;
    Engine::Color pressedColor;
    float fadeDuration = 0.1f; // seconds
    // Run time.
    SelectableState state = SelectableState::Deselected;
    Icon icon = Icon::Normal;
    bool highlightVisible = false;
    Engine::Color iconCurrentColor = Engine::Color::White();
    Engine::Color labelCurrentColor = Engine::Color::White();
    Engine::Color pressedMultiplier = Engine::Color::White();
    Engine::Color highlightMultiplier = Engine::Color::White();
    int truckCount = 0;
    unsigned lookVersion = 0; // grows with every change the view has to show

private:
    void SetLook(SelectableState newState, Icon newIcon, Engine::Color iconColor, Engine::Color labelColor,
                 bool highlight);
};

// One road on the map: the road itself and the polyline that draws it, from its start city to its end city.
struct MapLine : Selectable {
    bool Unlocked() const override { return edge.Unlocked(); }
    void OnLock() override { SetLook(SelectableState::Locked); }
    void OnSelect() override { SetLook(SelectableState::Selected); }
    void OnDeselect() override { SetLook(SelectableState::Deselected); }

    // The reward icon takes the sprite of the kind waiting on the road; roads without a reward slot have no icon.
    void SetExtraRewardTexture();
    void SetExtraRewardVisible(bool visible);
    static std::string_view ExtraRewardSpriteName(ExtraRewardType type);

    // The incident's colour by severity; without an incident the selected or deselected colour.
    Engine::Color GetIncidentColor(bool selected) const;
    // The point at a fraction of the line's length (from its end when reversed), and the eight-way heading of
    // travel there (0 north, clockwise).
    Engine::Vector3 GetLinePoint(float fraction, bool reverse, int& direction);
    // The drawn polyline in world units, from `points`.
    const Engine::Polyline& Polyline();
    // A line drawn from world points rather than from places (the map's own marks).
    void SetPolyline(Engine::Polyline line);

    CityEdge edge;
    std::vector<GeoPoint> points;
    std::string_view extraRewardSprite; // a sprite of the road reward sheet; empty: none
    bool extraRewardVisible = false;
    // Authored looks.
    Engine::Color lockedColor;
    Engine::Color selectedColor;
    Engine::Color deselectedColor;
    Engine::Color incidentSeverityLowColor;
    Engine::Color incidentSeverityHighColor;
    // Run time.
    SelectableState state = SelectableState::Deselected;
    Engine::Color lineColor = Engine::Color::White();
    Engine::Color iconColor = Engine::Color::White(); // the incident and reward icons
    bool selectorVisible = false;
    unsigned lookVersion = 0;

private:
    void SetLook(SelectableState newState);

    Engine::Polyline polyline;
    std::vector<float> lineLengthCache; // total length, then each segment's; made on first use
};

// The map's content: its dots and lines in authored order. The view draws them; the graph is built from them.
// Lines are held by pointer so that the roads keep their address for the cities that point at them.
struct MapData {
    std::vector<MapDot> mapDots;
    std::vector<std::unique_ptr<MapLine>> mapLines;
};

} // namespace Kivvy
