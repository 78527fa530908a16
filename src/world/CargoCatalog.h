#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/CargoData.h"
#include "world/CargoType.h"
#include "world/NamedData.h"

namespace Engine {
class Random;
}

namespace Kivvy {

class Cargo;

// The authored pictures of one cargo kind.
class CargoCatalog {
public:
    CargoCatalog() = default;
    CargoCatalog(std::string name, CargoType madeFor) : name(std::move(name)), madeFor(madeFor) {}

    // The job for a record: the entry at the record's cargoId when that is an index of the entries, else a
    // uniformly drawn entry whose index is written back into cargoId, so a saved job keeps its picture. An
    // empty catalogue draws nothing, leaves cargoId alone and gives a job without a picture.
    std::unique_ptr<Cargo> CreateCargo(CargoData record, Engine::Random& random) const;

    std::string name; // "CrateCatalog", ...: names the catalogue in log lines
    CargoType madeFor = CargoType::Crate;
    std::vector<NamedSprite> entries;

private:
    mutable bool reportedEmpty = false; // one log line per catalogue, not one per job
};

// The five catalogues, one per kind.
struct CargoCatalogs {
    // The catalogue that makes jobs of the kind; the crate catalogue for any value outside the kinds.
    const CargoCatalog& For(CargoType type) const;

    CargoCatalog crateCatalog{"CrateCatalog", CargoType::Crate};
    CargoCatalog animalCatalog{"AnimalCatalog", CargoType::Animal};
    CargoCatalog liquidCatalog{"LiquidCatalog", CargoType::Liquid};
    CargoCatalog frozenGoodsCatalog{"FrozenGoodsCatalog", CargoType::FrozenGoods};
    CargoCatalog superHeavyLoadCatalog{"SuperHeavyLoadCatalog", CargoType::SuperHeavyLoad};
};

} // namespace Kivvy
