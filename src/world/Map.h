#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/Collider.h"
#include "engine/input/PointerEvent.h"

namespace Engine {
class Assets;
class Camera;
class LineRenderer;
class Text;
class WallClock;
class WorldSprite;
} // namespace Engine

namespace Kivvy {

class CityData;
class MapDotButton;
class Truck;
class TruckMarker;
struct CityEdge;
struct MapData;
struct MapDot;
struct MapLine;

// The world map: the picture of the country, a dot per city and a line per road, seen through its world's
// camera, which one finger pans and two fingers (or the wheel, or a trackpad pinch) zoom about their centre.
// Trucks on the road show as markers moving along their roads; trucks standing in a city are counted on its
// dot. The camera's position and the dots' scale keep to the screen's pixel grid. It lives under an
// Engine::World, which gives it its camera, and is shown and hidden by the map screens.
//
// What it reads of the game is narrow: the map content (dots with their cities, lines with their roads) and
// the list of trucks to show; clicks go out through two events.
class Map final : public Engine::Collider,
                  public Engine::IInitializePotentialDragHandler,
                  public Engine::IBeginDragHandler,
                  public Engine::IDragHandler,
                  public Engine::IEndDragHandler,
                  public Engine::IPinchHandler {
public:
    static constexpr float DEFAULT_MIN_ZOOM = 100.0f;

    explicit Map(std::string name = "Map");
    ~Map() override;

    // Builds the picture, the dots and the lines from the content, once; the content must outlive the map.
    void Init(MapData& data, const Engine::Assets& assets);
    // The trucks to show from the next show on.
    void Load(std::vector<Truck*> newTrucks) { trucks = std::move(newTrucks); }
    // The clock the markers' trucks are ticked on when the map shows; none: the device's.
    void SetClock(const Engine::WallClock& wallClock) { clock = &wallClock; }

    // Camera.
    void CenterOnMapDot(const MapDot& dot);
    // Clamped into [minZoom, maxZoom]; when maxZoom is below minZoom, minZoom wins.
    void SetCameraZoom(float zoom);
    // Clamped so the view stays on the map, then snapped to the screen's pixel grid (halves to even).
    void SetCameraPosition(Engine::Vector2 position);
    void SetMapDotScale();
    // 0 fully zoomed in, 1 fully out.
    float ZoomRatio() const;
    float CurrentZoom() const;
    Engine::Vector2 CameraPosition() const;
    Engine::Vector2 MapUnitSize() const;
    float MaxZoom() const { return maxZoom; }
    // The dots' on-screen pixels per art pixel.
    float DotPixelScale() const { return dotPixelScale; }
    // The map picture's alpha from the overlay curve.
    float OverlayAlpha() const { return overlayAlpha; }

    // Cities and roads.
    void OnCityClick(MapDot& dot);
    void UnlockCity(MapDot& dot);
    void LockCity(MapDot&) {}
    MapDot* DotOf(const CityData& city) const;
    MapLine* LineOf(const CityEdge& edge) const;
    Engine::Node* DotNodeOf(const MapDot& dot) const;
    // Every dot and line back to its look by lock state, with no selection.
    void ResetMapSelection();

    // Destination markers, pooled.
    Engine::Node& SetDestinationMarker(Engine::Vector3 position);
    void HideAllDestinationMarkers();
    std::size_t ActiveDestinationMarkers() const { return activeDestinationMarkers.size(); }

    // Truck markers, pooled.
    void InitializeTruckMarkers();
    // Each second through the active map screen: markers move, arrivals hide theirs and count on the dot.
    void Tick();
    void OnTruckClick(Truck& truck);
    void SetTrucksInteractible(bool value);
    int MarkersInUse() const { return nextTruckMarkerIndex; }
    TruckMarker* MarkerOf(const Truck& truck) const;

    // Touch, wheel and trackpad.
    void OnInitializePotentialDrag(Engine::PointerEvent& event) override;
    void OnBeginDrag(Engine::PointerEvent& event) override;
    void OnDrag(Engine::PointerEvent& event) override;
    void OnEndDrag(Engine::PointerEvent& event) override;
    void OnPinch(const Engine::PinchEvent& event) override;

    Engine::Event<MapDot&> onCityClick;
    Engine::Event<Truck&> onTruckClick;

    // Authored.
    float minZoom = DEFAULT_MIN_ZOOM;
    float labelSizeRatio = 1.0f; // the dots' scale in world units
    Engine::Curve overlayCurve;  // zoom ratio -> alpha of the map picture
    Engine::Vector2 initialCameraPosition;
    Engine::Vector3 destinationMarkerPositionOffset{0, 16, 0};

protected:
    std::unique_ptr<Node> CloneSelf() const override;
    void OnEnable() override;
    void Update() override;

private:
    struct LineView {
        MapLine* line = nullptr;
        Engine::LineRenderer* renderer = nullptr;
        Engine::WorldSprite* incident = nullptr;
        Engine::WorldSprite* incidentSelector = nullptr;
        Engine::WorldSprite* reward = nullptr;
        Engine::WorldSprite* rewardSelector = nullptr;
        unsigned shownVersion = ~0u;
    };

    Engine::Camera* TheCamera() const;
    void CreateMap();
    void ComputeMaxZoom();
    void RebaseTouches();
    void ApplyTouches();
    void PlaceUnder(const Engine::Camera& camera, Engine::Vector2 world, Engine::Vector2 screen);
    void SyncLines();
    void ApplyLineScale();
    TruckMarker& TakeMarker();

    MapData* data = nullptr;
    const Engine::Assets* assets = nullptr;
    Engine::WorldSprite* picture = nullptr;
    Engine::Node* linesParent = nullptr;
    Engine::Node* dotsParent = nullptr;
    Engine::Node* truckMarkersParent = nullptr;
    Engine::Node* destinationMarkersParent = nullptr;
    std::vector<MapDotButton*> dotButtons; // in dot order
    std::vector<LineView> lineViews;       // in line order
    std::unordered_map<const CityData*, MapDot*> Dots;
    std::unordered_map<const CityEdge*, MapLine*> Lines;
    float maxZoom = 0;
    std::vector<TruckMarker*> truckMarkers;
    int nextTruckMarkerIndex = 0;
    std::vector<Truck*> trucks;
    const Engine::WallClock* clock = nullptr;
    std::vector<Engine::Node*> destinationMarkersPool; // a stack
    std::vector<Engine::Node*> activeDestinationMarkers;
    Engine::Vector2 mapCameraBoundsMin;
    Engine::Vector2 mapCameraBoundsMax;
    std::map<int, Engine::Vector2> touchData;    // pointer id -> screen position, as last applied
    std::map<int, Engine::Vector2> movedTouches; // where they moved since, applied on the next update
    Engine::Vector2 movedWorldPosition;
    float touchCameraSize = 0;
    bool updateMapDotScale = false;
    bool trucksInteractible = true;
    float dotPixelScale = 1;
    float overlayAlpha = 1;
    int viewportHeight = 0; // the camera's, when maxZoom was computed
};

} // namespace Kivvy
