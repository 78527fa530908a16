/*
 * Turns the state of cities and roads into the look the map draws, and finds points along a road.
 * A change of look is written into plain fields and raises lookVersion, by which the view knows
 * that it has to redraw, so a field changed without the increment can stay unseen. Roads keep
 * geographic points, projected into a polyline on demand, with a cache of lengths that must be
 * emptied whenever that polyline changes.
 */
#include "world/MapData.h"

#include <utility>

#include "shell/ExtensionMethods.h"
#include "world/CityData.h"
#include "world/MapProjection.h"

namespace Kivvy {

bool MapDot::Unlocked() const {
    return city != nullptr && city->unlocked;
}

void MapDot::SetLook(SelectableState newState, Icon newIcon, Engine::Color iconColor, Engine::Color labelColor,
                     bool highlight) {
    state = newState;
    icon = newIcon;
    iconCurrentColor = iconColor;
    labelCurrentColor = labelColor;
    highlightVisible = highlight;
    // A new look starts untinted, so a press or highlight colour from the old one does not carry
    // over. A fade still running on the button writes its multiplier again on its next update.
    pressedMultiplier = Engine::Color::White();
    highlightMultiplier = Engine::Color::White();
    ++lookVersion;
}

void MapDot::OnLock() {
    SetLook(SelectableState::Locked, Icon::Normal, lockedColor, lockedColor, false);
}

void MapDot::OnSelect() {
    SetLook(SelectableState::Selected, Icon::Selected, Engine::Color::White(), selectedColor, true);
}

void MapDot::OnDeselect() {
    SetLook(SelectableState::Deselected, Icon::Normal, Engine::Color::White(), Engine::Color::White(), false);
}

Engine::Vector2 MapDot::Position() const {
    // A dot without a city falls back to the origin, the centre of the picture.
    return city != nullptr ? MapProjection::ToWorld(city->latitude, city->longitude) : Engine::Vector2{};
}

std::string_view MapLine::ExtraRewardSpriteName(ExtraRewardType type) {
    switch (type) {
    case ExtraRewardType::None:
        return {};
    case ExtraRewardType::Zindo:
        return "ui/road_rewards/zindo";
    case ExtraRewardType::Coins:
        return "ui/road_rewards/coins";
    case ExtraRewardType::CityKey:
        return "ui/road_rewards/city_key";
    case ExtraRewardType::Part:
        return "ui/road_rewards/part";
    case ExtraRewardType::Scrap:
        return "ui/road_rewards/scrap";
    case ExtraRewardType::PlayerXp:
        return "ui/road_rewards/xp";
    }
    return {};
}

void MapLine::SetExtraRewardTexture() {
    if (!edge.containsExtraReward || !edge.extraRewardData) {
        return;
    }
    const ExtraRewardType type = edge.extraRewardData->rewardType;
    // An unknown kind leaves the icon as it is.
    if (type == ExtraRewardType::None || !ExtraRewardSpriteName(type).empty()) {
        // None passes the test although its name is empty, so it clears an icon set earlier.
        extraRewardSprite = ExtraRewardSpriteName(type);
        ++lookVersion;
    }
}

void MapLine::SetExtraRewardVisible(bool visible) {
    extraRewardVisible = visible && edge.containsExtraReward;
    ++lookVersion;
}

Engine::Color MapLine::GetIncidentColor(bool selected) const {
    switch (edge.incidentType) {
    case IncidentType::IcedRoad:
    case IncidentType::TrafficJam:
    case IncidentType::SteepHill:
    case IncidentType::Taxes:
        // With an incident the selection does not change the colour, and any severity other than
        // High takes the low one.
        return edge.incidentSeverity == IncidentSeverity::High ? incidentSeverityHighColor : incidentSeverityLowColor;
    case IncidentType::None:
        break;
    }
    return selected ? selectedColor : deselectedColor;
}

void MapLine::SetLook(SelectableState newState) {
    state = newState;
    switch (newState) {
    case SelectableState::Locked:
        lineColor = lockedColor;
        iconColor = Engine::Color::White().WithAlpha(0.5f);
        break;
    case SelectableState::Selected:
        // Selected lines are drawn at full alpha whatever the authored colour says; deselected
        // lines keep their authored alpha.
        lineColor = GetIncidentColor(true).WithAlpha(1.0f);
        iconColor = Engine::Color::White();
        break;
    case SelectableState::Deselected:
        lineColor = GetIncidentColor(false);
        iconColor = Engine::Color::White();
        break;
    }
    selectorVisible = newState == SelectableState::Selected;
    ++lookVersion;
}

void MapLine::SetPolyline(Engine::Polyline line) {
    polyline = std::move(line);
    // Empty points tell Polyline() to keep this line as given instead of rebuilding it from
    // places.
    points.clear();
    lineLengthCache.clear();
}

const Engine::Polyline& MapLine::Polyline() {
    // The count decides whether the line is stale: 12 points against an empty polyline project all
    // twelve, and later calls find 12 against 12 and return the line as it is. Editing a point in
    // place leaves the count, and so the line, unchanged.
    if (!points.empty() && polyline.points.size() != points.size()) {
        polyline.points.clear();
        for (const GeoPoint& point : points) {
            const Engine::Vector2 world = MapProjection::ToWorld(point.latitude, point.longitude);
            polyline.points.push_back({world.x, world.y, 0});
        }
        lineLengthCache.clear();
    }
    return polyline;
}

Engine::Vector3 MapLine::GetLinePoint(float fraction, bool reverse, int& direction) {
    // The line is stored from start to end, so a truck a quarter of the way along the reversed
    // road is at 1 - 0.25 = 0.75 of it.
    float f = reverse ? 1.0f - fraction : fraction;
    f = f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f; // also takes a fraction that is not a number to the start
    // Fetched before the cache is tested, because a rebuild empties the cache.
    const Engine::Polyline& line = Polyline();
    if (lineLengthCache.empty()) {
        lineLengthCache = ExtensionMethods::CacheLineLength(line);
    }
    Engine::Vector3 heading;
    const Engine::Vector3 point = ExtensionMethods::CachedPointAtFraction(line, lineLengthCache, f, heading);
    if (reverse) {
        // The heading follows the stored direction, so reversed travel turns it round: east (1,
        // 0), index 2, becomes west (-1, 0), index 6.
        heading = heading * -1.0f;
    }
    direction = ExtensionMethods::ToSpriteIndex({heading.x, heading.y});
    return point;
}

} // namespace Kivvy
