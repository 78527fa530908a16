/*
 * Prepares the pieces of the reward dialogs: one scrolling list and eight kinds of reward row,
 * built under an inactive node of the game and reachable through the game's own fields. Row gives
 * each kind the same background and icon well, and RowParts decides which labels it gets. Fitting
 * a list's height to its content is a separate step, for a list that already holds its rows.
 */
#include "ui/RewardDialogArt.h"

#include <algorithm>

#include "engine/core/Color.h"
#include "engine/render/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Layout.h"
#include "engine/ui/ScrollView.h"
#include "shell/Game.h"
#include "ui/DialogLook.h"
#include "ui/RewardView.h"
#include "ui/WidgetArt.h"

namespace Kivvy {
namespace {

constexpr float LIST_WIDTH = DialogLook::WINDOW_WIDTH - 2 * DialogLook::PADDING;
// Four rows of 20 with a gap of 2 after each take 88, and half a row adds 10. A change to the row
// height or spacing needs a new value here.
constexpr float LIST_MAX_HEIGHT = 98; // four and a half rows, so a longer list shows that it scrolls
constexpr float ROW_HEIGHT = 20;
constexpr float ROW_SPACING = 2;
constexpr float ICON_CENTER = 10;  // the middle of the row's icon well, from its left edge
constexpr float TEXT_LEFT = 23;    // just right of the well
constexpr float TEXT_RIGHT = 5;    // inside the row's shaded edge
constexpr float TRUCKS_WIDTH = 72; // the column of truck names on the right

// The label spans the row from the icon well to the shaded edge; `side` alone decides at which end
// the text sits.
Engine::Text& Label(RewardView& row, const char* name, const Engine::Assets& assets, Engine::HorizontalAlignment side) {
    Engine::Text& text = AddLabel(row, name, assets, "ink");
    text.Rect().Stretch(TEXT_LEFT, 0, TEXT_RIGHT, 0);
    text.SetAlignment(side, Engine::VerticalAlignment::Middle);
    return text;
}

// What a row shows besides its background and icon.
enum class RowParts { NameAndAmount, NameOnly, DescriptionAndTrucks };

RewardView& Row(Engine::Node& holder, const char* name, const char* background, const char* icon,
                const Engine::Assets& assets, RowParts parts, const char* authoredName = "") {
    auto& row = holder.AddChild<RewardView>(name);
    row.Rect().Place({0, 1}, {}, {LIST_WIDTH, ROW_HEIGHT});
    // The height is set both in the rect and as the layout element's preferred height, and both
    // come from ROW_HEIGHT so that they agree.
    row.Element().preferredHeight = ROW_HEIGHT;

    auto& back = row.AddChild<Engine::Image>("Background", &assets.GetSprite(background));
    back.SetType(Engine::ImageType::Sliced);
    back.Rect().Stretch();
    back.SetRaycastTarget(false);
    row.backgroundImage = Engine::Weak<Engine::Image>(&back);

    // Centred on the well, so an icon of any size set later stays in the middle of it.
    auto& picture = row.AddChild<Engine::Image>("Icon");
    // Both anchors sit on one point, the middle of the row's left edge, so the row's size never
    // stretches the icon.
    picture.Rect().anchorMin = picture.Rect().anchorMax = {0, 0.5f};
    picture.Rect().pivot = {0.5f, 0.5f};
    picture.Rect().anchoredPosition = {ICON_CENTER, 0};
    picture.SetRaycastTarget(false);
    row.icon = Engine::Weak<Engine::Image>(&picture);
    // A null icon leaves the image without a sprite, to be set later.
    if (icon != nullptr) {
        row.SetIcon(&assets.GetSprite(icon));
    }

    switch (parts) {
    case RowParts::NameAndAmount: {
        // The name and the amount cover the same area and are kept apart only by their left and
        // right alignment.
        Engine::Text& title = Label(row, "Name", assets, Engine::HorizontalAlignment::Left);
        title.SetText(authoredName);
        row.nameLabel = Engine::Weak<Engine::Text>(&title);
        row.descriptionLabel =
            Engine::Weak<Engine::Text>(&Label(row, "Description", assets, Engine::HorizontalAlignment::Right));
        break;
    }
    case RowParts::NameOnly:
        row.nameLabel = Engine::Weak<Engine::Text>(&Label(row, "Name", assets, Engine::HorizontalAlignment::Left));
        break;
    case RowParts::DescriptionAndTrucks: {
        Engine::Text& description = Label(row, "Description", assets, Engine::HorizontalAlignment::Left);
        // Replaces the insets set by Label. The text stops 82 from the right edge, and the truck
        // column starts at 77 and ends at 5, so 5 stays free between them.
        description.Rect().Stretch(TEXT_LEFT, 0, TRUCKS_WIDTH + 2 * TEXT_RIGHT, 0);
        row.descriptionLabel = Engine::Weak<Engine::Text>(&description);
        Engine::Text& trucks = Label(row, "Trucks", assets, Engine::HorizontalAlignment::Right);
        trucks.Rect().Stretch(LIST_WIDTH - TRUCKS_WIDTH - TEXT_RIGHT, 0, TEXT_RIGHT, 0);
        trucks.SetColor(assets.Colors().Get("asphalt_dark"));
        row.trucksLabel = Engine::Weak<Engine::Text>(&trucks);
        break;
    }
    }
    return row;
}

Engine::ScrollView& List(Engine::Node& holder) {
    Engine::ScrollView& list = AddVerticalList(holder, "RewardList", ROW_SPACING);
    // The list starts at its greatest height; FitRewardListToRows can shrink it afterwards.
    list.Rect().Place({0.5f, 1}, {}, {LIST_WIDTH, LIST_MAX_HEIGHT});
    return list;
}

} // namespace

void BuildRewardDialogArt(Game& game, const Engine::Assets& assets) {
    auto& holder = game.AddChild<Engine::Node>("RewardDialogTemplates");
    // The holder is switched off, so the templates below it stay out of the running scene while
    // remaining owned by the game's node tree.
    holder.SetActive(false);

    game.dialogRewardLayout = Engine::Weak<Engine::ScrollView>(&List(holder));
    const auto row = [&](const char* name, const char* background, const char* icon, RowParts parts,
                         const char* authoredName = "") {
        return Engine::Weak<RewardView>(&Row(holder, name, background, icon, assets, parts, authoredName));
    };
    game.coinsReward =
        row("CoinsReward", "ui/rewards/row_coins", "text_sprites/coin", RowParts::NameAndAmount, "Coins");
    game.zindoReward =
        row("ZindoReward", "ui/rewards/row_zindo", "text_sprites/zindo", RowParts::NameAndAmount, "Zindo");
    game.scrapReward =
        row("ScrapReward", "ui/rewards/row_scrap", "text_sprites/scrap", RowParts::NameAndAmount, "Scrap");
    game.cityKeysReward = row("CityKeysReward", "ui/rewards/row_city_keys", "text_sprites/city_key",
                              RowParts::NameAndAmount, "City keys");
    game.vehiclePartReward =
        row("VehiclePartReward", "ui/rewards/row_part", "text_sprites/part", RowParts::NameAndAmount);
    game.profilePictureReward =
        row("ProfilePictureReward", "ui/rewards/row_profile_picture", "ui/topbar/picture", RowParts::NameOnly);
    // The one row built without an icon; its picture stays empty here.
    game.truckTextureReward =
        row("TruckTextureReward", "ui/rewards/row_truck_texture", nullptr, RowParts::DescriptionAndTrucks);
    game.xpReward =
        row("XpReward", "ui/rewards/row_xp", "text_sprites/experience", RowParts::NameAndAmount, "Experience");
    // Only the sprite's address is kept, so the sprite must outlive its use through the game.
    game.rewardDialogHeaderDecoration = &assets.GetSprite("ui/rewards/header_decoration");
}

// Call this after the rows are in the list, and again when they change, because the height is
// computed once per call.
void FitRewardListToRows(Engine::ScrollView& list) {
    // The layout has to run before the content is measured, or the height read below could predate
    // the rows. Counting rows and gaps alone, three rows need 64 and the list shrinks to that,
    // while six need 130 and are held at 98, leaving the rest to scrolling.
    Engine::Layout::Run(list);
    const float rows = list.Content().Size().y;
    list.SetSizeAlong(Engine::Axis::Vertical, std::clamp(rows, 0.0f, LIST_MAX_HEIGHT));
}

} // namespace Kivvy
