#pragma once

#include <string>

#include "engine/render/Image.h"

namespace Engine {
class Assets;
}

namespace Kivvy {

class Cargo;
class CargoData;
struct NamedSprite;

// The scene object of one job: its picture, shown in a truck's cargo slot or wherever a screen puts it, kept
// under the controller's hidden container while nothing shows it. The job owns it: destroying the job
// destroys its view.
class CargoView final : public Engine::Image {
public:
    explicit CargoView(std::string name = "Cargo") : Image(std::move(name)) {}

    // Shows the entry's picture; none shows nothing.
    void Init(const CargoData& record, const NamedSprite* entry, const Engine::Assets* assets);

    // The job's view, made under `parent` when it has none yet.
    static CargoView& Of(Cargo& job, Engine::Node& parent);
};

} // namespace Kivvy
