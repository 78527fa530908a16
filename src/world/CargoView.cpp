/*
 * Gives each job one picture node, made on the first request and handed back on later ones. The
 * job's weak view reference tells whether the node exists.
 */
#include "world/CargoView.h"

#include "engine/render/Assets.h"
#include "engine/scene/Scene.h"
#include "world/Cargo.h"
#include "world/NamedData.h"

namespace Kivvy {

void CargoView::Init(const CargoData& record, const NamedSprite* entry, const Engine::Assets* assets) {
    // Without a catalogue entry the name is built from the kind's number, such as "Cargo 2" for
    // frozen goods.
    SetName(entry != nullptr ? entry->name : "Cargo " + std::to_string(static_cast<int>(record.cargoType)));
    SetSprite(entry != nullptr && assets != nullptr && !entry->sprite.empty() ? &assets->GetSprite(entry->sprite)
                                                                              : nullptr);
    SetRaycastTarget(false);
    // Follows SetSprite, because the native size is that of the current sprite.
    SetNativeSize();
    Rect().pivot = {0.5f, 0}; // stands on its slot's anchor
}

// The parent matters only when the view is made; an existing view stays where it is.
CargoView& CargoView::Of(Cargo& job, Engine::Node& parent) {
    if (CargoView* existing = job.view.Get()) {
        return *existing;
    }
    auto& view = parent.AddChild<CargoView>();
    const Engine::Scene* scene = parent.GetScene();
    view.Init(job.cargoData, job.cargoSpriteData, scene != nullptr ? scene->GetAssets() : nullptr);
    job.view = Engine::Weak<CargoView>(&view);
    return view;
}

} // namespace Kivvy
