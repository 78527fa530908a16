#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Weak.h"

namespace Engine {
class Text;
}

namespace Kivvy {

class Truck;

// A truck's picture and stats in a panel of another screen. It borrows the truck's display object from wherever it
// stood and puts it back there when it lets go.
class TruckStatsDetail final : public Engine::Node {
public:
    explicit TruckStatsDetail(std::string name = "TruckStatsDetail") : Engine::Node(std::move(name)) {}

    // Takes the truck's view, recomputes its stats and writes them.
    void Init(Truck& shown);
    // The view goes back under the parent it had before Init; the popup that holds the panel calls it when it
    // hides. (A destroyed panel cannot: the view under it is marked destroyed with it before any hook runs.)
    void Release();

    // Scene parts, set by the art.
    Engine::Weak<Engine::Text> statsLabel;
    Engine::Weak<Engine::Node> truckHolder;

private:
    Engine::Weak<Truck> truck;
    Engine::Weak<Engine::Node> previousParent;
};

} // namespace Kivvy
