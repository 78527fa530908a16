/*
 * Builds and runs the zoomable road map as a tree of nodes: a picture, a line per road, a button
 * per dot, and reusable markers for trucks and destinations. Init keeps pointers to the map data
 * and assets and builds the tree once. OnEnable resets the selection and the markers; after that
 * Update applies touches, rescales the dots when the zoom changed and copies changed road looks to
 * the renderers, while Tick moves the truck markers along. Zoom is set before position throughout,
 * because the limits of the position depend on how much the camera sees.
 */
#include "world/Map.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/input/CameraGesture.h"
#include "engine/render/Assets.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Text.h"
#include "engine/render/World.h"
#include "engine/render/WorldSprite.h"
#include "fleet/Truck.h"
#include "fleet/TruckState.h"
#include "shell/ExtensionMethods.h"
#include "shell/GameTime.h"
#include "ui/IUiSoundPlayer.h"
#include "world/CityData.h"
#include "world/MapData.h"
#include "world/MapDotButton.h"
#include "world/MapProjection.h"
#include "world/TruckMarker.h"

namespace Kivvy {
namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

// The authored look of the map.
constexpr float MIN_ZOOM = 60.0f;             // eight screen pixels per map pixel on a 720-pixel-high screen
constexpr float LABEL_SIZE_RATIO = 1.0f;      // dots are drawn one map pixel per art pixel
constexpr float LABEL_MIN_PIXEL_SCALE = 3.0f; // name plates show from this dot scale on
constexpr float REFUEL_BASE_FILL = 0.15f;
constexpr Vector3 DESTINATION_OFFSET{0, 3, 0};

struct RegionColor {
    std::string_view region;
    std::string_view color;
};
constexpr RegionColor REGION_COLORS[] = {
    {"west_coast", "sky"},        {"mountain", "rust_light"}, {"southwest", "sand_dark"}, {"texas", "brick_light"},
    {"plains", "sunflower_dark"}, {"midwest", "pine_light"},  {"great_lakes", "teal"},    {"south", "brick"},
    {"southeast", "pine"},        {"northeast", "plum"},
};

// The tint is white when there is no city or its region is not in the table.
Color RegionTint(const Engine::Assets& assets, const CityData* city) {
    if (city != nullptr) {
        for (const RegionColor& entry : REGION_COLORS) {
            if (entry.region == city->region) {
                return assets.Colors().Get(entry.color);
            }
        }
    }
    return Color::White();
}

std::string_view DotSprite(CityType type, MapDot::Icon icon) {
    const bool selected = icon == MapDot::Icon::Selected;
    switch (type) {
    case CityType::Problematic:
        return selected ? "map/icons/dot_problematic_selected" : "map/icons/dot_problematic";
    case CityType::Star:
        return selected ? "map/icons/dot_star_selected" : "map/icons/dot_star";
    case CityType::Normal:
        break;
    }
    return selected ? "map/icons/dot_normal_selected" : "map/icons/dot_normal";
}

// An empty name means no icon; CreateMap then builds no incident sprites for the road.
std::string_view IncidentSprite(IncidentType type) {
    switch (type) {
    case IncidentType::IcedRoad:
        return "map/icons/incident_iced_road";
    case IncidentType::TrafficJam:
        return "map/icons/incident_traffic_jam";
    case IncidentType::SteepHill:
        return "map/icons/incident_steep_hill";
    case IncidentType::Taxes:
        return "map/icons/incident_taxes";
    case IncidentType::None:
        break;
    }
    return {};
}

// Clockwise from north in steps of 45 degrees. TakeMarker passes them on by index, so the order
// must match the marker's direction numbers.
constexpr std::string_view MARKER_SPRITES[TruckMarker::DIRECTIONS] = {
    "map/icons/truck_north", "map/icons/truck_north_east", "map/icons/truck_east", "map/icons/truck_south_east",
    "map/icons/truck_south", "map/icons/truck_south_west", "map/icons/truck_west", "map/icons/truck_north_west",
};

// At a zoom of 60, values less than 0.00006 apart count as equal. Against zero the relative part
// is always smaller than the value itself, so only magnitudes below about 9.4e-38 pass;
// ApplyTouches relies on that to recognise a zero spread.
bool ApproximatelyEqual(float a, float b) {
    // Relative tolerance, with a floor of eight times the smallest float.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 8 * 1.17549435e-38f);
}

float SnapToPixels(float value, float unitsPerPixel) {
    // Halves go to the even pixel (the default rounding mode).
    return unitsPerPixel * static_cast<float>(std::nearbyint(static_cast<double>(value / unitsPerPixel)));
}

Vector2 MidPoint(MapLine& line) {
    int direction = 0;
    const Vector3 point = line.GetLinePoint(0.5f, false, direction);
    return {point.x, point.y};
}

} // namespace

Map::Map(std::string name) : Collider(std::move(name)) {
    minZoom = MIN_ZOOM;
    labelSizeRatio = LABEL_SIZE_RATIO;
    // The picture dims a little when fully zoomed in, so the roads and dots stand out.
    overlayCurve = Engine::Curve({{0.0f, 0.9f}, {0.25f, 1.0f}, {1.0f, 1.0f}});
    destinationMarkerPositionOffset = DESTINATION_OFFSET;
}

Map::~Map() = default;

// The result has the name only: it has no data and no child nodes until Init is called on it.
std::unique_ptr<Engine::Node> Map::CloneSelf() const {
    Engine::Log::Error("[Map] The map is built once and not cloned");
    return std::make_unique<Map>(Name());
}

Engine::Camera* Map::TheCamera() const {
    Engine::World* world = Engine::WorldOf(*this);
    return world != nullptr ? &world->GetCamera() : nullptr;
}

// A second call does nothing, so the first data and assets stay for the map's life and must
// outlive it. The lookups are keyed by the addresses of cities and edges and point at the dots and
// lines, so none of these may move in memory afterwards.
void Map::Init(MapData& content, const Engine::Assets& theAssets) {
    if (data != nullptr) {
        return;
    }
    data = &content;
    assets = &theAssets;
    for (MapDot& dot : content.mapDots) {
        if (dot.city != nullptr) {
            Dots.emplace(dot.city, &dot);
        }
    }
    for (const std::unique_ptr<MapLine>& line : content.mapLines) {
        Lines.emplace(&line->edge, line.get());
    }
    CreateMap();
}

void Map::CreateMap() {
    const Engine::Assets& art = *assets;
    const Engine::Palette& colors = art.Colors();
    picture = &AddChild<Engine::WorldSprite>("Picture", &art.GetSprite("map/us/land"));
    picture->SetSorting(Engine::SortingLayer::Background, 0);
    // Read after the picture exists, since MapUnitSize otherwise falls back to the projection's
    // constants. The bounds are centred on the origin: a picture of 1600 by 900 units gives -800
    // to 800 and -450 to 450.
    const Vector2 size = MapUnitSize();
    SetBox(size);
    // The camera stays over the picture.
    mapCameraBoundsMin = size * -0.5f;
    mapCameraBoundsMax = size * 0.5f;

    linesParent = &AddChild("Lines");
    for (const std::unique_ptr<MapLine>& owned : data->mapLines) {
        MapLine& line = *owned;
        line.lockedColor = colors.Get("concrete");
        line.selectedColor = colors.Get("teal");
        line.deselectedColor = colors.Get("asphalt");
        line.incidentSeverityLowColor = colors.Get("sunflower_dark");
        line.incidentSeverityHighColor = colors.Get("brick");
        const std::string start = line.edge.start != nullptr ? line.edge.start->name : "?";
        const std::string end = line.edge.end != nullptr ? line.edge.end->name : "?";
        auto& road = linesParent->AddChild("Road " + start + " - " + end);
        LineView view;
        view.line = &line;
        view.renderer = &road.AddChild<Engine::LineRenderer>("Line");
        std::vector<Vector2> points;
        for (const Vector3& point : line.Polyline().points) {
            points.push_back({point.x, point.y});
        }
        view.renderer->SetPoints(std::move(points), true);
        const Vector2 middle = MidPoint(line);
        const std::string_view incident = IncidentSprite(line.edge.incidentType);
        // Icon and selector are created as a pair, so SyncLines tests the icon alone before using
        // both.
        if (!incident.empty()) {
            view.incidentSelector =
                &road.AddChild<Engine::WorldSprite>("IncidentSelector", &art.GetSprite("map/icons/highlight"));
            view.incident = &road.AddChild<Engine::WorldSprite>("Incident", &art.GetSprite(incident));
            for (Engine::WorldSprite* sprite : {view.incidentSelector, view.incident}) {
                sprite->Rect().anchoredPosition = middle;
            }
        }
        if (line.edge.containsExtraReward) {
            view.rewardSelector =
                &road.AddChild<Engine::WorldSprite>("RewardSelector", &art.GetSprite("map/icons/highlight"));
            // Starts without a sprite; SyncLines sets one when the line shows its reward.
            view.reward = &road.AddChild<Engine::WorldSprite>("Reward");
            for (Engine::WorldSprite* sprite : {view.rewardSelector, view.reward}) {
                sprite->Rect().anchoredPosition = middle;
            }
        }
        lineViews.push_back(view);
    }

    dotsParent = &AddChild("Dots");
    for (MapDot& dot : data->mapDots) {
        dot.lockedColor = colors.Get("asphalt_light");
        dot.selectedColor = colors.Get("sunflower");
        dot.pressedColor = colors.Get("concrete");
        const std::string name = dot.city != nullptr ? dot.city->name : "City";
        auto& button = dotsParent->AddChild<MapDotButton>(name);
        const CityType type = dot.city != nullptr ? dot.city->cityType : CityType::Normal;
        button.Build(*this, dot, art, DotSprite(type, MapDot::Icon::Normal), DotSprite(type, MapDot::Icon::Selected),
                     RegionTint(art, dot.city));
        button.Rect().anchoredPosition = dot.Position();
        dotButtons.push_back(&button);
    }

    truckMarkersParent = &AddChild("TruckMarkers");
    destinationMarkersParent = &AddChild("DestinationMarkers");

    ComputeMaxZoom();
    if (Engine::Camera* camera = TheCamera()) {
        // Fully out, at the initial place.
        camera->SetHalfHeight(std::max(maxZoom, minZoom) * 2);
        // The doubled height set just before differs from the target, so SetCameraZoom cannot
        // return early as unchanged and the picture gets its first overlay alpha.
        SetCameraZoom(maxZoom);
        SetCameraPosition(initialCameraPosition);
    }
    // Called directly so everything has its scale before the first Update. It needs the buttons
    // and line views built above, and new markers later copy the scale it gives the first button.
    SetMapDotScale();
}

// Zoom is half the visible height in map units, so a larger value shows more. For a map of 1600 by
// 900 units on a 1280 by 720 screen the three limits are 450, 450 and 360, and the dots' limit of
// 360 wins.
void Map::ComputeMaxZoom() {
    Engine::Camera* camera = TheCamera();
    if (camera == nullptr) {
        return;
    }
    const Vector2 size = MapUnitSize();
    const float screenHeight = static_cast<float>(camera->ViewportSize().y);
    // Remembered so that Update can tell when the screen height changes.
    viewportHeight = camera->ViewportSize().y;
    // The whole view stays on the picture, and the dots never drop below one screen pixel per art pixel.
    maxZoom = std::min({size.x / 2 / camera->Aspect(), size.y / 2, labelSizeRatio * screenHeight / 2});
}

Vector2 Map::MapUnitSize() const {
    const Engine::Sprite* sprite = picture != nullptr ? picture->GetSprite() : nullptr;
    if (sprite == nullptr) {
        return {static_cast<float>(MapProjection::PICTURE_WIDTH), static_cast<float>(MapProjection::PICTURE_HEIGHT)};
    }
    return sprite->Size() / picture->PixelsPerUnit();
}

float Map::CurrentZoom() const {
    const Engine::Camera* camera = TheCamera();
    return camera != nullptr ? camera->HalfHeight() : 0.0f;
}

Vector2 Map::CameraPosition() const {
    const Engine::Camera* camera = TheCamera();
    return camera != nullptr ? camera->Position() : Vector2{};
}

// 0 is fully zoomed in and 1 fully out: between 60 and 360, a zoom of 135 gives 75 / 300 = 0.25.
// The first test also prevents a division by zero when both limits are equal.
float Map::ZoomRatio() const {
    if (!(maxZoom > minZoom)) {
        return 0.0f;
    }
    return std::clamp((CurrentZoom() - minZoom) / (maxZoom - minZoom), 0.0f, 1.0f);
}

void Map::SetCameraZoom(float zoom) {
    Engine::Camera* camera = TheCamera();
    // Without the NaN test the clamping below would turn NaN into minZoom and the view would jump
    // fully in.
    if (camera == nullptr || std::isnan(zoom)) {
        return;
    }
    // A small map or a tall screen can put maxZoom under minZoom; minZoom wins then.
    zoom = std::max(minZoom, std::min(zoom, std::max(maxZoom, minZoom)));
    if (ApproximatelyEqual(camera->HalfHeight(), zoom)) {
        return;
    }
    camera->SetHalfHeight(zoom);
    // Only flagged here, so several zoom changes within a frame cost one rescale in Update.
    updateMapDotScale = true;
    // The picture's alpha is 0.9 at ratio 0 and reaches 1 at ratio 0.25, where it stays.
    overlayAlpha = overlayCurve.Evaluate(ZoomRatio());
    if (picture != nullptr) {
        picture->SetColor(picture->GetColor().WithAlpha(overlayAlpha));
    }
}

void Map::SetCameraPosition(Vector2 position) {
    Engine::Camera* camera = TheCamera();
    if (camera == nullptr) {
        return;
    }
    // The centre must stay half a view away from each edge: with bounds of -800 to 800 and a half
    // width of 640, x is kept within -160 to 160. The size and the pixel grid are those of the
    // current zoom, so a new zoom has to be set first.
    const float h = camera->HalfHeight();
    const float w = h * camera->Aspect();
    const float p = camera->UnitsPerPixel();
    // The lower bound wins when the view is larger than the map.
    position.x = std::max(mapCameraBoundsMin.x + w, std::min(position.x, mapCameraBoundsMax.x - w));
    position.y = std::max(mapCameraBoundsMin.y + h, std::min(position.y, mapCameraBoundsMax.y - h));
    camera->SetPosition({SnapToPixels(position.x, p), SnapToPixels(position.y, p)});
}

void Map::SetMapDotScale() {
    Engine::Camera* camera = TheCamera();
    if (camera == nullptr) {
        return;
    }
    const float p = camera->UnitsPerPixel();
    // Screen pixels per art pixel. On a 720-pixel-high screen a zoom of 360 gives 1 and a zoom of
    // 60 gives 6.
    float b = labelSizeRatio / p;
    // The added 0.1 lets a value just under a whole number reach it: 1.95 becomes 2, while 1.8
    // becomes 1. It also keeps 0.9999 from rounding down to 0.
    if (b < 2.9f) {
        b = std::floor(b + 0.1f); // whole pixel scales while the dots are small
    }
    dotPixelScale = b;
    // Below 2.9 this holds the art at whole screen pixels whatever the zoom. From there on p * b
    // is just labelSizeRatio, so the dots grow together with the picture.
    const Vector2 scale{p * b, p * b};
    for (MapDotButton* button : dotButtons) {
        button->Rect().scale = scale;
        button->SetLabelVisible(b >= LABEL_MIN_PIXEL_SCALE);
    }
    // Hidden spare markers are scaled too, because they are reused later without setting the scale
    // again; the same goes for the destination markers below.
    for (TruckMarker* marker : truckMarkers) {
        marker->Rect().scale = scale;
    }
    for (std::size_t i = 0; destinationMarkersParent != nullptr && i < destinationMarkersParent->ChildCount(); ++i) {
        destinationMarkersParent->Child(i).Rect().scale = scale;
    }
    ApplyLineScale();
}

void Map::ApplyLineScale() {
    // Twice the zoom over the screen height is the map units per screen pixel, so the icons match
    // the scale of the dots. The lower limit of 1 avoids dividing by zero while no height is
    // known.
    const Vector2 scale{dotPixelScale * CurrentZoom() * 2 / std::max(1, viewportHeight),
                        dotPixelScale * CurrentZoom() * 2 / std::max(1, viewportHeight)};
    // Roads are one art pixel of the dots wide, at least two screen pixels.
    const float width = std::max(2.0f, dotPixelScale);
    for (LineView& view : lineViews) {
        view.renderer->SetWidth(width, Engine::LineWidthUnit::ScreenPixels);
        // These pointers are null on roads without an incident or an extra reward.
        for (Engine::WorldSprite* sprite : {view.incident, view.incidentSelector, view.reward, view.rewardSelector}) {
            if (sprite != nullptr) {
                sprite->Rect().scale = scale;
            }
        }
    }
}

void Map::CenterOnMapDot(const MapDot& dot) {
    // Zoom first, since the dot can be centred only as far as the view size allows. With minZoom
    // 60 this asks for 120, or less if maxZoom is lower.
    SetCameraZoom(2 * minZoom);
    SetCameraPosition(dot.Position());
}

MapDot* Map::DotOf(const CityData& city) const {
    const auto found = Dots.find(&city);
    return found != Dots.end() ? found->second : nullptr;
}

MapLine* Map::LineOf(const CityEdge& edge) const {
    const auto found = Lines.find(&edge);
    return found != Lines.end() ? found->second : nullptr;
}

Engine::Node* Map::DotNodeOf(const MapDot& dot) const {
    // Compares addresses, so the argument must be the map's own dot and not a copy.
    for (MapDotButton* button : dotButtons) {
        if (&button->Dot() == &dot) {
            return button;
        }
    }
    return nullptr;
}

void Map::OnCityClick(MapDot& dot) {
    IUiSoundPlayer::Play("MenuClick");
    onCityClick.Raise(dot);
}

void Map::UnlockCity(MapDot& dot) {
    IUiSoundPlayer::Play("CityUnlock");
    dot.UpdateState();
    if (dot.city == nullptr) {
        return;
    }
    // Only the roads at this city are refreshed; edges that have no line on the map are skipped.
    for (const CityEdgeMap::Entry& entry : dot.city->edges) {
        if (MapLine* line = entry.edge != nullptr ? LineOf(*entry.edge) : nullptr) {
            line->UpdateState();
        }
    }
}

void Map::ResetMapSelection() {
    // Does nothing before Init, so the map may be enabled without data.
    if (data == nullptr) {
        return;
    }
    for (MapDot& dot : data->mapDots) {
        dot.Init();
    }
    for (const std::unique_ptr<MapLine>& line : data->mapLines) {
        line->Init();
    }
}

// Destination markers.

Engine::Node& Map::SetDestinationMarker(Vector3 position) {
    // Takes a hidden marker if there is one and otherwise creates it, which needs the parent node
    // from CreateMap. The node tree owns the markers; the pool and the active list hold plain
    // pointers.
    Engine::Node* marker = nullptr;
    if (!destinationMarkersPool.empty()) {
        marker = destinationMarkersPool.back();
        destinationMarkersPool.pop_back();
    } else {
        auto& sprite = destinationMarkersParent->AddChild<Engine::WorldSprite>(
            "DestinationMarker", &assets->GetSprite("map/icons/destination"));
        sprite.SetSorting(Engine::SortingLayer::Foreground, 1);
        // SetMapDotScale runs only after a zoom or screen change, so a new marker copies the
        // current scale from a button.
        sprite.Rect().scale = dotButtons.empty() ? Vector2{1, 1} : dotButtons.front()->Rect().scale;
        marker = &sprite;
    }
    const Vector3 placed = position + destinationMarkerPositionOffset;
    marker->Rect().anchoredPosition = {placed.x, placed.y};
    marker->SetActive(true);
    activeDestinationMarkers.push_back(marker);
    return *marker;
}

// The markers go back to the pool, so a reference returned earlier by SetDestinationMarker may
// soon stand for another place.
void Map::HideAllDestinationMarkers() {
    for (Engine::Node* marker : activeDestinationMarkers) {
        marker->SetActive(false);
        destinationMarkersPool.push_back(marker);
    }
    activeDestinationMarkers.clear();
}

// Truck markers.

TruckMarker& Map::TakeMarker() {
    // nextTruckMarkerIndex is both the number of markers in use and the index of the first spare.
    // With three markers and an index of 2, this call returns the third and the next call creates
    // a fourth.
    if (static_cast<std::size_t>(nextTruckMarkerIndex) < truckMarkers.size()) {
        return *truckMarkers[static_cast<std::size_t>(nextTruckMarkerIndex++)];
    }
    auto& marker = truckMarkersParent->AddChild<TruckMarker>("TruckMarker");
    std::array<SpriteWithFloat, TruckMarker::DIRECTIONS> sprites{};
    for (int i = 0; i < TruckMarker::DIRECTIONS; ++i) {
        sprites[static_cast<std::size_t>(i)] = {&assets->GetSprite(MARKER_SPRITES[i]), REFUEL_BASE_FILL};
    }
    marker.SetLook(assets->Colors().Get("teal_light"), sprites);
    // Capturing the map is sound because the markers are its descendants in the node tree.
    marker.OnTruckClick = [this](Truck& truck) { OnTruckClick(truck); };
    marker.Rect().scale = dotButtons.empty() ? Vector2{1, 1} : dotButtons.front()->Rect().scale;
    truckMarkers.push_back(&marker);
    ++nextTruckMarkerIndex;
    return marker;
}

void Map::InitializeTruckMarkers() {
    if (data == nullptr) {
        return;
    }
    // The counts are rebuilt from nothing, as the loop below adds one for each truck in a city.
    for (MapDot& dot : data->mapDots) {
        dot.SetTruckCount(0);
    }
    nextTruckMarkerIndex = 0;
    const Engine::DateTime now = GameTime::UtcNow(clock);
    for (Truck* truck : trucks) {
        // Brought up to now before its state is read, so the choice between a marker and a city
        // count is made on the current state.
        truck->Tick(now);
        const TruckState state = truck->State();
        // Tested first, so a truck with both flags would get a marker and not be counted in a
        // city.
        if (HasFlag(state, TruckState::EnRoute)) {
            TruckMarker& marker = TakeMarker();
            marker.SetInteractible(trucksInteractible);
            marker.Load(*this, *truck);
        } else if (HasFlag(state, TruckState::InCity)) {
            if (CityData* city = truck->CurrentCity()) {
                if (MapDot* dot = DotOf(*city)) {
                    dot->SetTruckCount(dot->TruckCount() + 1);
                }
            }
        }
    }
    // Hides what an earlier, larger set left over: with five markers and three trucks en route,
    // the last two are switched off.
    for (std::size_t i = static_cast<std::size_t>(nextTruckMarkerIndex); i < truckMarkers.size(); ++i) {
        truckMarkers[i]->SetActive(false);
    }
}

void Map::Tick() {
    bool anyArrived = false;
    for (int i = 0; i < nextTruckMarkerIndex; ++i) {
        TruckMarker& marker = *truckMarkers[static_cast<std::size_t>(i)];
        if (!marker.Tick()) {
            continue;
        }
        // The regrouping waits until the loop is over, because it changes the order and the count
        // the loop runs on.
        anyArrived = true;
        Truck* truck = marker.GetTruck();
        CityData* city = truck != nullptr ? truck->CurrentCity() : nullptr;
        if (MapDot* dot = city != nullptr ? DotOf(*city) : nullptr) {
            dot->SetTruckCount(dot->TruckCount() + 1);
        }
    }
    if (anyArrived) {
        // Markers still in use stay at the front of the pool.
        std::vector<TruckMarker*> inUse(truckMarkers.begin(), truckMarkers.begin() + nextTruckMarkerIndex);
        // The result is the number of markers still active, which becomes the new in-use count. If
        // one of three trucks has arrived and its marker is inactive, the two active ones come
        // first and the count drops to 2. Spares behind the old count are not touched.
        nextTruckMarkerIndex =
            ExtensionMethods::OrderByPredicate(inUse, [](TruckMarker* marker) { return marker->ActiveSelf(); });
        std::copy(inUse.begin(), inUse.end(), truckMarkers.begin());
    }
}

TruckMarker* Map::MarkerOf(const Truck& truck) const {
    // Searches only the markers in use, so a spare never matches.
    for (int i = 0; i < nextTruckMarkerIndex; ++i) {
        if (truckMarkers[static_cast<std::size_t>(i)]->GetTruck() == &truck) {
            return truckMarkers[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

void Map::OnTruckClick(Truck& truck) {
    onTruckClick.Raise(truck);
}

void Map::SetTrucksInteractible(bool value) {
    // Kept for later as well: InitializeTruckMarkers gives the value to each marker it takes.
    trucksInteractible = value;
    for (TruckMarker* marker : truckMarkers) {
        marker->SetInteractible(value);
    }
}

// Showing.

void Map::OnEnable() {
    // Fingers from before the map was hidden are forgotten; one whose end never arrived would
    // otherwise keep holding the map.
    touchData.clear();
    movedTouches.clear();
    ResetMapSelection();
    InitializeTruckMarkers();
    HideAllDestinationMarkers();
}

void Map::Update() {
    if (Engine::Camera* camera = TheCamera(); camera != nullptr && camera->ViewportSize().y != viewportHeight) {
        // A new screen size changes how far the map zooms out.
        ComputeMaxZoom();
        // Setting the current values again applies the new limits to them, zoom before position.
        SetCameraZoom(CurrentZoom());
        SetCameraPosition(CameraPosition());
        // Needed even if the zoom stays the same, as SetCameraZoom then returns early but the
        // pixel scale depends on the screen height.
        updateMapDotScale = true;
    }
    // Before the rescale, so dots follow a pinch within the same frame.
    ApplyTouches();
    if (updateMapDotScale) {
        SetMapDotScale();
        updateMapDotScale = false;
    }
    SyncLines();
    for (MapDotButton* button : dotButtons) {
        button->Sync();
    }
}

void Map::SyncLines() {
    for (LineView& view : lineViews) {
        MapLine& line = *view.line;
        // The renderers are touched only when the line's version differs from the one shown last,
        // so a change to a line's look must also change lookVersion to become visible.
        if (view.shownVersion == line.lookVersion) {
            continue;
        }
        view.shownVersion = line.lookVersion;
        view.renderer->SetColors(line.lineColor, line.lineColor);
        if (view.incident != nullptr) {
            view.incident->SetColor(line.iconColor);
            view.incidentSelector->SetActive(line.selectorVisible);
        }
        if (view.reward != nullptr) {
            // Showing the reward takes both the flag and a sprite name; its selector further
            // requires that the reward itself is shown.
            const bool shown = line.extraRewardVisible && !line.extraRewardSprite.empty();
            view.reward->SetSprite(shown ? &assets->GetSprite(line.extraRewardSprite) : nullptr);
            view.reward->SetActive(shown);
            view.reward->SetColor(line.iconColor);
            view.rewardSelector->SetActive(shown && line.selectorVisible);
        }
    }
}

// Touch.

void Map::RebaseTouches() {
    // Records what the fingers hold, taken from their last applied positions and the present
    // camera. It must run whenever a finger is added or lifted, because that shifts the centre and
    // the map would jump.
    Engine::Camera* camera = TheCamera();
    if (camera == nullptr || touchData.empty()) {
        return;
    }
    const Vector2 centre = Engine::CameraGesture::Centre(touchData);
    movedWorldPosition = camera->ScreenToWorld(centre);
    // This product stays constant during a pinch. A half height of 200 with a spread of 100 stores
    // 20000; when the spread grows to 200, ApplyTouches sets 20000 / 200 = 100, twice as close.
    touchCameraSize = camera->HalfHeight() * Engine::CameraGesture::Spread(touchData, centre);
}

void Map::ApplyTouches() {
    Engine::Camera* camera = TheCamera();
    if (camera == nullptr || touchData.empty()) {
        return;
    }
    // Drag events only store the latest position of each finger, and all are applied together once
    // per frame. The ids are already in touchData, since OnDrag ignores unknown ones and OnEndDrag
    // removes both entries.
    for (const auto& [id, position] : movedTouches) {
        touchData[id] = position;
    }
    movedTouches.clear();
    const Vector2 centre = Engine::CameraGesture::Centre(touchData);
    const float spread = Engine::CameraGesture::Spread(touchData, centre);
    // With no spread, as when one finger drags, there is nothing to divide by and the map only
    // pans.
    if (!ApproximatelyEqual(spread, 0.0f)) {
        SetCameraZoom(touchCameraSize / spread);
    }
    PlaceUnder(*camera, movedWorldPosition, centre);
}

void Map::PlaceUnder(const Engine::Camera& camera, Vector2 world, Vector2 screen) {
    // The camera moves so the world point lies under the screen point, kept on the map and on the pixel grid.
    const Vector2 viewport = camera.ScreenToViewport(screen);
    const Vector2 half{camera.HalfWidth(), camera.HalfHeight()};
    // Half a viewport is one half size: a screen point at 0.75 across with a half width of 640
    // gives (0.5 - 0.75) * 2 * 640 = -320, so the camera goes 320 units left of the world point.
    SetCameraPosition(world + (Vector2{0.5f, 0.5f} - viewport) * 2.0f * half);
}

void Map::OnInitializePotentialDrag(Engine::PointerEvent& event) {
    event.useDragThreshold = false;
}

void Map::OnBeginDrag(Engine::PointerEvent& event) {
    // From where the finger landed, against where the others were last applied, so no movement is lost.
    touchData[event.pointerId] = event.pressPosition;
    RebaseTouches();
}

void Map::OnDrag(Engine::PointerEvent& event) {
    // A finger that did not begin its drag here, or was cleared by OnEnable, is ignored.
    if (touchData.contains(event.pointerId)) {
        movedTouches[event.pointerId] = event.position;
    }
}

void Map::OnEndDrag(Engine::PointerEvent& event) {
    // Its unapplied movement is dropped as well. The remaining fingers are then rebased, so the
    // map holds still when one is lifted.
    touchData.erase(event.pointerId);
    movedTouches.erase(event.pointerId);
    RebaseTouches();
}

void Map::OnPinch(const Engine::PinchEvent& event) {
    Engine::Camera* camera = TheCamera();
    // Written this way round, the test also rejects NaN along with zero and negative scales.
    if (camera == nullptr || !(event.scale > 0)) {
        return;
    }
    // The world point under the pointer stays under it.
    const Vector2 anchor = camera->ScreenToWorld(event.focus);
    // A scale of 2 halves the visible height, from 200 to 100, and so doubles the size of the map
    // on screen.
    SetCameraZoom(camera->HalfHeight() / event.scale);
    PlaceUnder(*camera, anchor, event.focus);
}

} // namespace Kivvy
