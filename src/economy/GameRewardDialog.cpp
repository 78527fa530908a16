/*
 * Builds the dialog that shows a set of rewards, one row or more for each kind it knows. The
 * reward list is cloned from a layout held by the game, and rows are cloned into it from a
 * template chosen by the reward's concrete type. The filled list is then fitted to its rows and
 * handed over to the dialog system. Nothing is granted here: the rewards are only read, and
 * callers grant them beforehand.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "economy/CurrencyReward.h"
#include "engine/core/Log.h"
#include "engine/render/Assets.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "fleet/VehiclePart.h"
#include "fleet/VehiclePartBase.h"
#include "fleet/ProfilePicture.h"
#include "fleet/Truck.h"
#include "fleet/TruckTexture.h"
#include "fleet/TruckTextureReward.h"
#include "progression/KivvyPassTextureReward.h"
#include "shell/Game.h"
#include "shell/ProgressionPointsAmount.h"
#include "ui/DialogSystem.h"
#include "ui/RewardDialogArt.h"
#include "ui/RewardView.h"

namespace Kivvy {
namespace {

// A shown row cloned from the template as the last child of the list; none without a template.
RewardView* AddRow(Engine::Node& content, const Engine::Weak<RewardView>& rowTemplate) {
    // A null result is a normal outcome that callers must check; a missing template costs its row,
    // not the whole dialog.
    const RewardView* source = rowTemplate.Get();
    if (source == nullptr) {
        return nullptr;
    }
    RewardView& row = Engine::Instantiate(*source, content);
    row.SetActive(true);
    return &row;
}

// A texture row: its icon and name (none for a texture the catalogue lacks) and each truck that may wear it.
void AddTextureRow(Engine::Node& content, const Engine::Weak<RewardView>& rowTemplate, const Engine::Assets* assets,
                   const TruckTexture* texture, const std::vector<const Truck*>& trucks) {
    RewardView* row = AddRow(content, rowTemplate);
    if (row == nullptr) {
        return;
    }
    // A null texture still leaves a row with the truck names, so the player sees that something
    // was won.
    if (texture != nullptr) {
        if (assets != nullptr) {
            // The sprite is looked up by the texture's icon name, which needs the scene's assets;
            // without them the row keeps the template's icon.
            row->SetIcon(assets->Sprites().Find(texture->icon));
        }
        row->SetDescription(texture->textureName);
    }
    std::string names;
    for (const Truck* truck : trucks) {
        if (truck != nullptr) {
            names += truck->vehicleName + "\n";
        }
    }
    row->SetTrucksNames(names);
}

} // namespace

// The rewards are borrowed for the length of the call. An empty span, or one with no kind known
// here, opens no dialog.
void Game::ShowRewardDialogue(std::string dialogHeader, std::span<IRewardable* const> rewards) {
    const Engine::ScrollView* layout = dialogRewardLayout.Get();
    if (layout == nullptr) {
        Engine::Log::Error("[Game] The reward dialog has no list to show rewards in");
        return;
    }
    // The member list serves as a template and is not filled itself, so rows do not pile up from
    // one dialog to the next.
    std::unique_ptr<Engine::Node> copy = layout->CloneTree();
    // CloneTree returns the base node type; the cast relies on the clone having the same type as
    // its source, a scroll view.
    auto& list = static_cast<Engine::ScrollView&>(*copy);
    Engine::Node& content = list.Content();
    const Engine::Assets* assets = GetScene() != nullptr ? GetScene()->GetAssets() : nullptr;

    // The dialog opens for any reward of a shown kind, also when its rows come out empty.
    bool shownKind = false;
    // The first matching type decides how a reward is shown. A new kind of reward needs its own
    // branch here, or it adds no row and cannot open the dialog by itself.
    for (IRewardable* reward : rewards) {
        if (const auto* currency = dynamic_cast<const CurrencyReward*>(reward)) {
            shownKind = true;
            // Stays null for a currency type without a case below, which then gets no row.
            const Engine::Weak<RewardView>* rowTemplate = nullptr;
            switch (currency->currency.Type) {
            case CurrencyType::Coins:
                rowTemplate = &coinsReward;
                break;
            case CurrencyType::Zindo:
                rowTemplate = &zindoReward;
                break;
            case CurrencyType::Scrap:
                rowTemplate = &scrapReward;
                break;
            case CurrencyType::CityKeys:
                rowTemplate = &cityKeysReward;
                break;
            }
            if (rowTemplate == nullptr) {
                continue;
            }
            if (RewardView* row = AddRow(content, *rowTemplate)) {
                row->SetDescription(currency->currency.ToString());
            }
        } else if (const auto* parts = dynamic_cast<const VehiclePartBase*>(reward)) {
            shownKind = true;
            // One row is made for each granted part with its count, so a single reward can fill
            // several rows. The reward has to be granted first for its draw to be listed.
            for (const auto& [part, count] : parts->GrantedRewards()) {
                if (part == nullptr) {
                    continue;
                }
                RewardView* row = AddRow(content, vehiclePartReward);
                if (row == nullptr) {
                    // All part rows share one template, so when it is missing the remaining parts
                    // would get no row either.
                    break;
                }
                row->SetName(part->name);
                if (assets != nullptr) {
                    row->SetIcon(&assets->GetSprite(part->icon));
                }
                // Built by appending: prepending to a temporary trips a false -Wrestrict alarm in optimised builds.
                std::string description = "x";
                description += std::to_string(count);
                row->SetDescription(std::move(description));
            }
        } else if (const auto* picture = dynamic_cast<const ProfilePicture*>(reward)) {
            shownKind = true;
            if (RewardView* row = AddRow(content, profilePictureReward)) {
                row->SetName(picture->name);
                if (assets != nullptr) {
                    row->SetIcon(assets->Sprites().Find(picture->SpriteName()));
                }
            }
        } else if (const auto* texture = dynamic_cast<const TruckTextureReward*>(reward)) {
            shownKind = true;
            std::vector<const Truck*> trucks;
            for (const Engine::Weak<Truck>& truck : texture->trucks) {
                // A truck that is gone goes in as null, and AddTextureRow skips it when joining
                // the names.
                trucks.push_back(truck.Get());
            }
            AddTextureRow(content, truckTextureReward, assets, &texture->truckTexture, trucks);
        } else if (const auto* earned = dynamic_cast<const KivvyPassTextureReward*>(reward)) {
            // The pass knows its texture by uid; the catalogue gives its picture and name.
            shownKind = true;
            // The list is converted to const pointers so that both texture kinds can share
            // AddTextureRow.
            const std::vector<Truck*> alive = earned->Trucks();
            AddTextureRow(content, truckTextureReward, assets, TruckTextureCatalog::Shared().Find(earned->TextureUid()),
                          std::vector<const Truck*>(alive.begin(), alive.end()));
        } else if (const auto* points = dynamic_cast<const ProgressionPointsAmount*>(reward)) {
            shownKind = true;
            if (RewardView* row = AddRow(content, xpReward)) {
                row->SetDescription(points->ToString());
            }
        }
    }

    if (!shownKind) {
        return; // the copy is freed here, never shown
    }
    // Fitting has to wait until the last row is in, and comes before the list is handed over.
    FitRewardListToRows(list);
    std::vector<std::unique_ptr<Engine::Node>> dialogContent;
    // From here the tree belongs to the dialog content; list and content still point into it and
    // are not used again.
    dialogContent.push_back(std::move(copy));
    DialogSystem::Dialog(std::move(dialogHeader), rewardDialogHeaderDecoration, std::move(dialogContent),
                         {DialogSystem::AWESOME_BUTTON});
}

} // namespace Kivvy
