#pragma once

#include <memory>

#include "fleet/TruckCatalog.h"
#include "world/CargoContent.h"
#include "world/WorldContent.h"

namespace KivvyTest {

// The authored world, jobs and trucks, loaded from the assets; shared by the scenes of a test (or a benchmark)
// as the process shares them.
struct AuthoredContent {
    AuthoredContent() {
        auto loadedWorld = Kivvy::WorldContent::LoadFromAssets();
        auto loadedCargo = Kivvy::CargoContent::LoadFromAssets();
        if (loadedWorld && loadedCargo) {
            world = std::move(*loadedWorld);
            cargo = std::make_unique<Kivvy::CargoContent>(std::move(*loadedCargo));
            if (auto loadedTrucks = Kivvy::TruckCatalog::LoadFromAssets(*world)) {
                trucks = std::move(*loadedTrucks);
            }
        }
    }
    bool Loaded() const { return world && cargo && trucks; }

    std::unique_ptr<Kivvy::WorldContent> world;
    std::unique_ptr<Kivvy::CargoContent> cargo;
    std::unique_ptr<Kivvy::TruckCatalog> trucks;
};

} // namespace KivvyTest
