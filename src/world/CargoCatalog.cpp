/*
 * Creates jobs with a picture from the catalogue of their cargo type; an empty catalogue still
 * yields a job, just without an entry.
 */
#include "world/CargoCatalog.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "world/Cargo.h"

namespace Kivvy {

std::unique_ptr<Cargo> CargoCatalog::CreateCargo(CargoData record, Engine::Random& random) const {
    const int count = static_cast<int>(entries.size());
    if (count == 0) {
        if (!reportedEmpty) {
            // Warns once per catalogue, not for every job.
            reportedEmpty = true;
            Engine::Log::Warning("[CargoCatalog] " + name + " has no entries; its jobs have no picture");
        }
        return std::make_unique<Cargo>(std::move(record), nullptr);
    }
    if (record.cargoId < 0 || record.cargoId >= count) {
        // The drawn index is written into the record, so the job's id and picture agree.
        record.cargoId = random.Range(0, count);
    }
    // The job keeps this address, so the entries must not move while jobs exist.
    const NamedSprite* entry = &entries[static_cast<std::size_t>(record.cargoId)];
    return std::make_unique<Cargo>(std::move(record), entry);
}

const CargoCatalog& CargoCatalogs::For(CargoType type) const {
    switch (type) {
    case CargoType::Animal:
        return animalCatalog;
    case CargoType::FrozenGoods:
        return frozenGoodsCatalog;
    case CargoType::SuperHeavyLoad:
        return superHeavyLoadCatalog;
    case CargoType::Liquid:
        return liquidCatalog;
    case CargoType::Crate:
        // Crates share the fallback with values outside the enumeration.
        break;
    }
    return crateCatalog;
}

} // namespace Kivvy
